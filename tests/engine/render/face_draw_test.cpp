// Faces drawn by the UI: every eye, mouth, brow and extra lands where the
// face layout puts it, in its own colour, at a small and a large size; edges
// stay crisp; the drop and bolt shapes fill their rects the right way up.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/ui/ui.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

// Draws UI faces and two simple shapes, then samples single pixels to see whether each part lies
// where the layout puts it and has its own colour. FaceWorld keeps one face image in a small
// world: Draw swaps the expression, runs a frame and reads it back, Pixel maps face units to
// pixels, and Classify turns a pixel into the nearest named paint. The case tables list points in
// face or rect units, so the same points work at different sizes. The colours below are the
// expected results and must match what the UI draws.
const Color kSkin{1.0f, 0.82f, 0.25f, 1};
// Worked out from kSkin: a quarter of 1.0, 0.82 and 0.25 is 0.25, 0.205 and 0.0625. A change of
// skin colour therefore needs new ink and blush values too.
const Color kInk{0.25f, 0.205f, 0.0625f, 1};  // a quarter of the skin's tone
const Color kHeart{0.92f, 0.16f, 0.32f, 1};
const Color kStar{1.0f, 0.56f, 0.08f, 1};
const Color kBlue{0.32f, 0.68f, 1.0f, 1};
const Color kBlush{1.0f, 0.49f, 0.53f, 1};  // pink laid over the skin
const Color kBackground{0.1f, 0.3f, 0.6f, 1};

enum class Paint { Skin, Ink, Heart, Star, Blue, Blush, Background };

// The enum value is the index into this table, so a paint added to Paint needs its name at the
// same position.
const char* PaintName(Paint p) {
  static const char* names[] = {"skin", "ink", "heart", "star", "blue", "blush", "background"};
  return names[static_cast<int>(p)];
}

// The paint a pixel is closest to.
Paint Classify(std::array<int, 3> px) {
  // The nearest paint wins however far off it is, so an unexpected colour still gets a name.
  // Sample points should therefore lie well inside a part, away from blended edges. On a tie the
  // earlier entry is kept.
  const std::pair<Paint, Color> palette[] = {
      {Paint::Skin, kSkin}, {Paint::Ink, kInk},     {Paint::Heart, kHeart},          {Paint::Star, kStar},
      {Paint::Blue, kBlue}, {Paint::Blush, kBlush}, {Paint::Background, kBackground}};
  Paint best = Paint::Background;
  int bestDistance = 1 << 30;
  for (const auto& [paint, color] : palette) {
    int d = ColorDistance(px, color);
    if (d < bestDistance) {
      bestDistance = d;
      best = paint;
    }
  }
  return best;
}

// One face image filling a square of `size` pixels in the middle of the frame.
struct FaceWorld {
  std::unique_ptr<RenderWorld> w;
  Image* image = nullptr;
  int frame = 0;
  int size = 0;

  explicit FaceWorld(int faceSize) : size(faceSize) {
    // The extra 40 pixels leave a margin of 20 on each side, which gives the samples just outside
    // the disc some background to land on.
    frame = faceSize + 40;
    w = MakeGpuWorld(frame, frame);
    // Without a GPU both the world and the image stay null, so the caller has to check w before
    // calling Draw.
    if (!w) return;
    w->MakeCamera({0, 0, -10}, Projection::Orthographic, kBackground);
    SceneObject* canvas = w->Make("Canvas");
    // With the reference resolution equal to the frame size, one canvas unit is one pixel, so the
    // sizeDelta set below is the face size in pixels.
    canvas->AddComponent<Canvas>()->referenceResolution = {static_cast<float>(frame),
                                                           static_cast<float>(frame)};
    SceneObject* o = w->GetWorld().CreateObject("face", canvas, /*inPlay=*/false);
    o->AddComponent<RectTransform>()->sizeDelta = {static_cast<float>(faceSize),
                                                   static_cast<float>(faceSize)};
    image = o->AddComponent<Image>();
    image->shape = ImageShape::Face;
    image->color = kSkin;
    w->Activate(canvas);
  }

  Texture2D Draw(const FaceExpression& face) {
    // The same image is reused from case to case; the whole expression is replaced, so nothing
    // from the previous face carries over.
    image->face = face;
    w->engine->RunFrame();
    return w->ReadFrame();
  }
  // A point of the face's unit disc (y up) as a pixel.
  std::array<int, 2> Pixel(Vec2 q) const {
    // For a face of 120 the frame is 160, the centre 80 and the radius 60, so (0, 0.25) becomes
    // pixel (80, 95). The cast drops the fraction.
    float c = static_cast<float>(frame) * 0.5f, r = static_cast<float>(size) * 0.5f;
    return {static_cast<int>(c + q.x * r), static_cast<int>(c + q.y * r)};
  }
  Paint At(const Texture2D& t, Vec2 q) const {
    auto p = Pixel(q);
    return Classify(PixelAt(t, p[0], p[1]));
  }
};

struct Sample {
  Vec2 q;
  Paint paint;
};

struct FaceCase {
  const char* name;
  FaceExpression face;
  std::vector<Sample> samples;
};

// The helpers vary one slot and leave the others at dot eyes, a smile and no brows, so a failed
// sample points to the part named by the case.
FaceExpression With(FaceEyes eyes, FaceMouth mouth = FaceMouth::Smile, FaceBrows brows = FaceBrows::None) {
  FaceExpression f;
  f.eyes = eyes;
  f.mouth = mouth;
  f.brows = brows;
  return f;
}
FaceExpression WithMouth(FaceMouth mouth) { return With(FaceEyes::Dot, mouth); }
FaceExpression WithBrows(FaceBrows brows) { return With(FaceEyes::Dot, FaceMouth::Smile, brows); }
FaceExpression WithExtras(bool tear, bool sweat, bool blush) {
  FaceExpression f;
  f.tear = tear;
  f.sweat = sweat;
  f.blush = blush;
  return f;
}

// Each part inks its own places and leaves bare those another part of the
// same slot would ink (so a part drawn as the default would fail).
const std::vector<FaceCase>& FaceCases() {
  // Built on the first call and then shared by reference. Bare points are picked to catch a
  // mix-up: the arc case wants skin at (-0.35, 0.21), just 0.04 below the centre of a dot eye, so
  // a dot drawn in its place fails. Angry brows have ink low at the inner end (-0.2, 0.459) and
  // high at the outer end (-0.5, 0.545); worried brows slope the other way. The tear and sweat
  // cases also check that the opposite side stays bare.
  static const std::vector<FaceCase> cases = {
      {"eyes dot",
       With(FaceEyes::Dot),
       {{{-0.35f, 0.25f}, Paint::Ink},
        {{0.35f, 0.25f}, Paint::Ink},
        {{-0.35f, 0.45f}, Paint::Skin},
        {{0, 0.25f}, Paint::Skin}}},
      {"eyes arc",
       With(FaceEyes::Arc),
       {{{-0.35f, 0.32f}, Paint::Ink},
        {{0.35f, 0.32f}, Paint::Ink},
        {{-0.258f, 0.282f}, Paint::Ink},
        {{-0.35f, 0.21f}, Paint::Skin},
        {{-0.35f, 0.1f}, Paint::Skin}}},
      {"eyes heart",
       With(FaceEyes::Heart),
       {{{-0.35f, 0.25f}, Paint::Heart}, {{0.35f, 0.25f}, Paint::Heart}, {{-0.35f, 0.45f}, Paint::Skin}}},
      {"eyes star",
       With(FaceEyes::Star),
       {{{-0.35f, 0.25f}, Paint::Star}, {{0.35f, 0.35f}, Paint::Star}, {{-0.35f, 0.1f}, Paint::Skin}}},
      {"eyes cross",
       With(FaceEyes::Cross),
       {{{-0.35f, 0.25f}, Paint::Ink},
        {{-0.27f, 0.33f}, Paint::Ink},
        {{0.43f, 0.17f}, Paint::Ink},
        {{-0.35f, 0.36f}, Paint::Skin},
        {{0.24f, 0.25f}, Paint::Skin}}},
      {"mouth smile",
       WithMouth(FaceMouth::Smile),
       {{{0, -0.45f}, Paint::Ink}, {{0, -0.3f}, Paint::Skin}, {{0, -0.62f}, Paint::Skin}}},
      {"mouth frown",
       WithMouth(FaceMouth::Frown),
       {{{0, -0.4f}, Paint::Ink}, {{0.3f, -0.5f}, Paint::Ink}, {{0, -0.5f}, Paint::Skin}}},
      {"mouth open",
       WithMouth(FaceMouth::Open),
       {{{0, -0.4f}, Paint::Ink},
        {{0, -0.3f}, Paint::Ink},
        {{0.2f, -0.4f}, Paint::Ink},
        {{0, -0.65f}, Paint::Skin}}},
      {"mouth flat",
       WithMouth(FaceMouth::Flat),
       {{{0.2f, -0.42f}, Paint::Ink},
        {{-0.2f, -0.42f}, Paint::Ink},
        {{0, -0.5f}, Paint::Skin},
        {{0.35f, -0.3f}, Paint::Skin}}},
      {"mouth wavy",
       WithMouth(FaceMouth::Wavy),
       {{{0.0825f, -0.37f}, Paint::Ink},
        {{-0.0825f, -0.47f}, Paint::Ink},
        {{0.0825f, -0.47f}, Paint::Skin},
        {{-0.0825f, -0.37f}, Paint::Skin}}},
      {"mouth kiss",
       WithMouth(FaceMouth::Kiss),
       {{{0.15f, -0.4f}, Paint::Ink},
        {{-0.03f, -0.4f}, Paint::Ink},
        {{0.06f, -0.4f}, Paint::Skin},
        {{-0.2f, -0.4f}, Paint::Skin}}},
      {"no brows", WithBrows(FaceBrows::None), {{{-0.5f, 0.5f}, Paint::Skin}, {{-0.2f, 0.5f}, Paint::Skin}}},
      {"brows angry",
       WithBrows(FaceBrows::Angry),
       {{{-0.2f, 0.459f}, Paint::Ink},
        {{-0.5f, 0.545f}, Paint::Ink},
        {{0.2f, 0.459f}, Paint::Ink},
        {{-0.5f, 0.455f}, Paint::Skin}}},
      {"brows worried",
       WithBrows(FaceBrows::Worried),
       {{{-0.5f, 0.464f}, Paint::Ink},
        {{-0.2f, 0.551f}, Paint::Ink},
        {{0.5f, 0.464f}, Paint::Ink},
        {{-0.2f, 0.455f}, Paint::Skin}}},
      {"tear",
       WithExtras(true, false, false),
       {{{-0.38f, 0.0f}, Paint::Blue}, {{-0.38f, 0.1f}, Paint::Blue}, {{0.38f, 0.0f}, Paint::Skin}}},
      {"sweat",
       WithExtras(false, true, false),
       {{{0.7f, 0.4f}, Paint::Blue}, {{0.7f, 0.5f}, Paint::Blue}, {{-0.7f, 0.4f}, Paint::Skin}}},
      {"blush",
       WithExtras(false, false, true),
       {{{-0.58f, -0.12f}, Paint::Blush}, {{0.58f, -0.12f}, Paint::Blush}, {{0, -0.12f}, Paint::Skin}}},
      {"no extras",
       WithExtras(false, false, false),
       {{{-0.38f, 0.0f}, Paint::Skin}, {{0.7f, 0.4f}, Paint::Skin}, {{0.58f, -0.12f}, Paint::Skin}}},
  };
  return cases;
}

class FaceParts : public testing::TestWithParam<int> {};

TEST_P(FaceParts, EachPartInksItsPlacesInItsColour) {
  // One world serves the whole table, so a case costs a frame and not a new GPU setup.
  FaceWorld fw(GetParam());
  PF_REQUIRE_GPU(fw.w);
  for (const FaceCase& c : FaceCases()) {
    SCOPED_TRACE(c.name);
    Texture2D frame = fw.Draw(c.face);
    EXPECT_EQ(fw.At(frame, {0.0f, -0.9f}), Paint::Skin) << "the disc itself";
    // At the small size this point is about 3.6 pixels past the rim, so a disc drawn slightly too
    // large is noticed.
    EXPECT_EQ(fw.At(frame, {0.0f, 1.06f}), Paint::Background) << "outside the disc";
    // Paint names are compared instead of enum values so that a failure prints words such as "ink"
    // and "skin".
    for (const Sample& s : c.samples)
      EXPECT_STREQ(PaintName(fw.At(frame, s.q)), PaintName(s.paint))
          << "at (" << s.q.x << ", " << s.q.y << ")";
  }
}

// The same table runs at both sizes, since the points are fractions of the face radius: 60 pixels
// in one run and 240 in the other.
INSTANTIATE_TEST_SUITE_P(Sizes, FaceParts, testing::Values(120, 480),
                         [](const auto& info) { return std::to_string(info.param) + "px"; });

TEST(FaceDraw, EdgesStayCrispAtALargeSize) {
  // Across a dot eye at 480 pixels, each edge blends over no more than a
  // couple of pixels: the parts are drawn from distances, not scaled images.
  FaceWorld fw(480);
  PF_REQUIRE_GPU(fw.w);
  Texture2D frame = fw.Draw(FaceExpression{});
  // The line runs through the eye's centre at x = -0.35, starting and ending on skin. With the
  // centre at 260 and a radius of 240 it covers pixels 116 to 236. It relies on a default
  // expression having dot eyes.
  auto left = fw.Pixel({-0.6f, 0.25f}), right = fw.Pixel({-0.1f, 0.25f});
  int blended = 0, ink = 0;
  for (int x = left[0]; x <= right[0]; ++x) {
    auto px = PixelAt(frame, x, left[1]);
    // A pixel counts as blended when it is close to neither skin nor ink, which happens where an
    // edge mixes the two.
    if (ColorDistance(px, kSkin) > 12 && ColorDistance(px, kInk) > 12) ++blended;
    if (ColorDistance(px, kInk) <= 12) ++ink;
  }
  // The line crosses two edges, so this allows two blended pixels for each.
  EXPECT_LE(blended, 4);
  // 0.26 * 240 is 62.4 pixels; the tolerance of 4 covers the blended pixels, which are not counted
  // as ink.
  EXPECT_NEAR(ink, 0.26 * 240, 4) << "the eye is 0.26 face units across";
}

struct ShapeCase {
  const char* name;
  ImageShape shape;
  std::vector<Vec2> inside, outside;  // rect units, -1..1, y up
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct, so it must stay in the same namespace as ShapeCase.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeFill : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeFill, FillsItsOutlineTheRightWayUp) {
  auto w = MakeGpuWorld(240, 240);
  PF_REQUIRE_GPU(w);
  w->MakeCamera({0, 0, -10}, Projection::Orthographic, Color::Black());
  SceneObject* canvas = w->Make("Canvas");
  canvas->AddComponent<Canvas>()->referenceResolution = {240, 240};
  SceneObject* o = w->GetWorld().CreateObject("shape", canvas, false);
  o->AddComponent<RectTransform>()->sizeDelta = {200, 200};
  auto* image = o->AddComponent<Image>();
  image->shape = GetParam().shape;
  image->color = Color::White();
  w->Activate(canvas);
  w->engine->RunFrame();
  Texture2D frame = w->ReadFrame();
  // The 200 pixel rect is centred in the 240 pixel frame, so rect units scale by 100 around 120:
  // (0.4, -0.5) is pixel (160, 70).
  auto at = [&](Vec2 p) {
    return PixelAt(frame, static_cast<int>(120 + p.x * 100), static_cast<int>(120 + p.y * 100));
  };
  for (Vec2 p : GetParam().inside)
    EXPECT_LE(ColorDistance(at(p), Color::White()), 8) << "inside at (" << p.x << ", " << p.y << ")";
  for (Vec2 p : GetParam().outside)
    EXPECT_LE(ColorDistance(at(p), Color::Black()), 8) << "outside at (" << p.x << ", " << p.y << ")";
}

// The drop's points are uneven from top to bottom: (0.4, -0.5) is filled while (0.4, 0.6) is
// empty, so the wide part must be low and the narrow part high. A drop drawn upside down would
// fail. The point (0, 0.99) also keeps the tip from touching the top of the rect.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeFill,
    testing::Values(ShapeCase{"drop",
                              ImageShape::Drop,
                              {{0, -0.5f}, {0, 0.6f}, {0.4f, -0.5f}},
                              {{0.4f, 0.6f}, {-0.4f, 0.6f}, {0.6f, -0.95f}, {0, 0.99f}}},
                    ShapeCase{"bolt",
                              ImageShape::Bolt,
                              {{0.03f, 0.5f}, {-0.03f, -0.5f}, {-0.45f, -0.05f}, {0.45f, 0.05f}},
                              {{-0.6f, 0.6f}, {0.6f, -0.6f}, {0.45f, -0.3f}, {-0.45f, 0.3f}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf::test
