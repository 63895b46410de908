// Drawing screen-space canvases: texts from the TrueType font, images with
// their fill, the scale from the reference resolution, and UI over the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/render/particles.h"
#include "core/render/renderer.h"
#include "core/ui/ui.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

// Ink: pixels clearly brighter than the black clear colour.
struct Ink {
  int count = 0;
  double sumX = 0;
  double CentreX() const { return count ? sumX / count : -1; }
};

Ink InkIn(const Texture2D& t, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = std::max(0, y0); y < std::min(t.Height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(t.Width(), x1); ++x)
      if (PixelAt(t, x, y)[0] > 128) {
        ++ink.count;
        ink.sumX += x;
      }
  return ink;
}

struct UiWorld {
  std::unique_ptr<RenderWorld> w;
  SceneObject* canvas = nullptr;

  UiWorld(int width, int height, Vec2 reference) : w(MakeGpuWorld(width, height)) {
    if (!w) return;
    w->MakeCamera({0, 0, -10}, Projection::Orthographic, Color::Black());
    canvas = w->Make("Canvas");
    canvas->AddComponent<Canvas>()->referenceResolution = reference;
  }

  // An element centred on the canvas (before Activate).
  SceneObject* Element(const char* name, Vec2 size, Vec2 position = {}) {
    SceneObject* o = w->GetWorld().CreateObject(name, canvas, /*inPlay=*/false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->anchoredPosition = {position.x, position.y, 0};
    return o;
  }
  Texture2D Draw() {
    w->Activate(canvas);
    w->engine->RunFrame();
    return w->ReadFrame();
  }
};

struct AlignCase {
  const char* name;
  TextAlign align;
  int minCentre, maxCentre;  // where the ink's middle falls, in pixels (frame 300 wide)
};

class TextAlignment : public testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignment, KnownStringInksItsRectOnlyOnItsSide) {
  UiWorld u(300, 200, {300, 200});  // one canvas unit per pixel
  PF_REQUIRE_GPU(u.w);
  SceneObject* o = u.Element("label", {280, 60});
  auto* text = o->AddComponent<Text>();
  text->text = "HI";
  text->fontSize = 48;
  text->color = Color::White();
  text->alignment = GetParam().align;
  Texture2D frame = u.Draw();

  // The rect spans x 10..290, y 70..130.
  Ink inside = InkIn(frame, 10, 70, 290, 130);
  EXPECT_GT(inside.count, 150) << "two capital letters at 48 px ink a few hundred pixels";
  EXPECT_GE(inside.CentreX(), GetParam().minCentre);
  EXPECT_LE(inside.CentreX(), GetParam().maxCentre);
  int total = InkIn(frame, 0, 0, 300, 200).count;
  EXPECT_LE(total - inside.count, 10) << "nothing is drawn outside the text's rect";
}

INSTANTIATE_TEST_SUITE_P(Text, TextAlignment,
                         testing::Values(AlignCase{"left", TextAlign::Left, 10, 80},
                                         AlignCase{"center", TextAlign::Center, 130, 170},
                                         AlignCase{"right", TextAlign::Right, 220, 290}),
                         [](const auto& info) { return std::string(info.param.name); });

// A count display filling up one pearl a frame, as the collector's does: in
// every drawn frame each digit's place has ink (no digit blanked by its pop),
// and the number is drawn with the shipped pop settings.
TEST(UiDraw, ACountChangingEveryFrameInksEveryDigitInEveryFrame) {
  UiWorld u(300, 200, {300, 200});
  PF_REQUIRE_GPU(u.w);
  SceneObject* o = u.Element("count", {280, 120});
  auto* text = o->AddComponent<Text>();
  text->fontSize = 80;
  text->bold = true;
  text->color = Color::White();
  auto* anim = o->AddComponent<AnimatedText>();
  anim->characterDelay = 0.03f;
  anim->popDuration = 0.15f;
  anim->popScale = 1.4f;
  anim->ShowText("100");
  u.Draw();
  u.w->engine->RunFrame();  // settled after these frames
  for (int i = 0; i < 30; ++i) u.w->engine->RunFrame();
  // Where each of the three digits sits at rest: thirds of the inked span.
  Texture2D rest = u.w->ReadFrame();
  int minX = 300, maxX = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      if (PixelAt(rest, x, y)[0] > 128) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
  ASSERT_LT(minX, maxX);
  int third = (maxX - minX + 1) / 3;
  for (int n = 101; n <= 160; ++n) {
    anim->ShowText(std::to_string(n));
    u.w->engine->RunFrame();
    Texture2D frame = u.w->ReadFrame();
    for (int d = 0; d < 3; ++d) {
      // The middle of the digit's place, clear of its neighbours' pops.
      int x0 = minX + d * third + third / 4, x1 = minX + (d + 1) * third - third / 4;
      EXPECT_GT(InkIn(frame, x0, 0, x1, 200).count, 20) << "digit " << d << " of " << n << " has no ink";
    }
  }
}

TEST(UiDraw, EmptyOrTransparentTextDrawsNothing) {
  UiWorld u(100, 100, {100, 100});
  PF_REQUIRE_GPU(u.w);
  u.Element("empty", {90, 40}, {0, 20})->AddComponent<Text>()->text = "";
  auto* clear = u.Element("clear", {90, 40}, {0, -20})->AddComponent<Text>();
  clear->text = "HI";
  clear->color = Color::Clear();
  EXPECT_EQ(InkIn(u.Draw(), 0, 0, 100, 100).count, 0);
}

TEST(UiDraw, HorizontalFillDrawsTheLeftPartOnly) {
  UiWorld u(200, 100, {200, 100});
  PF_REQUIRE_GPU(u.w);
  auto* image = u.Element("bar", {200, 100})->AddComponent<Image>();
  image->color = Color::Green();
  image->fillMethod = FillMethod::Horizontal;
  image->fillAmount = 0.25f;
  Texture2D frame = u.Draw();
  EXPECT_LE(ColorDistance(PixelAt(frame, 10, 50), Color::Green()), 2);
  EXPECT_LE(ColorDistance(PixelAt(frame, 45, 50), Color::Green()), 2);
  EXPECT_LE(ColorDistance(PixelAt(frame, 55, 50), Color::Black()), 2);
  EXPECT_LE(ColorDistance(PixelAt(frame, 150, 50), Color::Black()), 2);
}

TEST(UiDraw, CanvasScalesFromTheReferenceResolution) {
  // A 1080 x 1920 reference on a 270 x 480 frame: a quarter pixel per unit.
  UiWorld u(270, 480, {1080, 1920});
  PF_REQUIRE_GPU(u.w);
  u.Element("square", {400, 400}, {0, 400})->AddComponent<Image>()->color = Color::Red();
  Texture2D frame = u.Draw();
  // Centre at (135, 240 + 100), half a side of 50 pixels.
  EXPECT_LE(ColorDistance(PixelAt(frame, 135, 340), Color::Red()), 2);
  EXPECT_LE(ColorDistance(PixelAt(frame, 135 + 45, 340 - 45), Color::Red()), 2);
  EXPECT_LE(ColorDistance(PixelAt(frame, 135 + 55, 340), Color::Black()), 2);
  EXPECT_LE(ColorDistance(PixelAt(frame, 135, 340 - 55), Color::Black()), 2);
}

TEST(UiDraw, ScreenCanvasDrawsOverTheWorldAndAHiddenPanelDoesNot) {
  UiWorld u(100, 100, {100, 100});
  PF_REQUIRE_GPU(u.w);
  std::unique_ptr<Material> red = std::make_unique<Material>();
  red->kind = MaterialKind::Flat;
  red->SetColor("_Color", Color::Red());
  SceneObject* wall = u.w->Make("wall", {0, 0, 0});
  wall->GetTransform().SetLocalScale({50, 50, 1});
  wall->AddComponent<MeshRenderer>()->SetMaterial(red.get());
  u.w->Activate(wall);
  u.Element("left", {50, 100}, {-25, 0})->AddComponent<Image>()->color = Color::Green();
  SceneObject* hidden = u.Element("panel", {50, 100}, {25, 0});
  hidden->AddComponent<Image>()->color = Color{0, 0, 1, 1};
  hidden->SetActive(false);
  Texture2D frame = u.Draw();
  EXPECT_LE(ColorDistance(PixelAt(frame, 20, 50), Color::Green()), 2);
  EXPECT_LE(ColorDistance(PixelAt(frame, 80, 50), Color::Red()), 2);
}

TEST(ParticleDraw, LiveParticlesShowAndDiedOnesLeaveTheClearColour) {
  auto w = MakeGpuWorld(100, 100);
  PF_REQUIRE_GPU(w);
  Camera* cam = w->MakeCamera({0, 0, -10}, Projection::Orthographic, Color::Black());
  cam->orthographicSize = 1;
  SceneObject* o = w->Make("burst");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->shapeKind = ParticleShape::Point;
  ps->startSpeedMin = ps->startSpeedMax = 0;
  ps->startSizeMin = ps->startSizeMax = 1;
  ps->endSizeFactor = 1;
  ps->startLifetimeMin = ps->startLifetimeMax = 0.5f;
  ps->startColor = ps->endColor = Color::White();
  ps->burstCount = 5;
  w->Activate(o);
  ps->Play();
  w->engine->RunFrame();
  EXPECT_GT(PixelAt(w->ReadFrame(), 50, 50)[0], 128) << "particles at the origin";
  w->engine->RunFrames(40);  // two thirds of a second: every particle has died
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_LE(ColorDistance(PixelAt(w->ReadFrame(), 50, 50), Color::Black()), 2);
}

}  // namespace
}  // namespace pf::test
