// Drawing a tiny scene and reading the frame back.
#include <gtest/gtest.h>

#include "core/render/material.h"
#include "core/render/renderer.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

// Draws small scenes on the GPU and compares chosen pixels with colours predicted by hand. A test
// makes a world, adds a camera and objects, activates them, runs a frame and reads it back, with
// pixel rows counted from the bottom. Samples lie well inside a shape or the background, so edge
// blending does not disturb the small tolerances. Tests are guarded by PF_REQUIRE_GPU, apart from
// the windowed one, which has its own display check.
const Color kClear{0.1f, 0.2f, 0.6f, 1};

// The vector owns the material and the caller gets a plain pointer. Because the vector holds
// unique_ptrs, earlier pointers stay valid when it grows, but it must stay alive for as long as
// frames are drawn with them.
Material* FlatMaterial(std::vector<std::unique_ptr<Material>>& keep, Color c,
                       MaterialKind kind = MaterialKind::Flat) {
  keep.push_back(std::make_unique<Material>());
  keep.back()->kind = kind;
  keep.back()->SetColor("_Color", c);
  return keep.back().get();
}

TEST(Draw, RedCubeInTheMiddleAndClearColourInTheCorner) {
  auto w = MakeGpuWorld(200, 300);
  PF_REQUIRE_GPU(w);
  std::vector<std::unique_ptr<Material>> materials;
  w->MakeCamera({0, 0, -5}, Projection::Perspective, kClear);
  SceneObject* cube = w->Make("cube", {0, 0, 0});
  cube->GetTransform().SetEulerAngles({20, 30, 0});
  auto* r = cube->AddComponent<MeshRenderer>();
  r->SetMaterial(FlatMaterial(materials, Color::Red()));
  w->Activate(cube);
  w->engine->RunFrame();

  Texture2D frame = w->ReadFrame();
  // The cube is turned, yet a flat material shows the same red on its visible faces, so the centre
  // needs no lighting arithmetic.
  EXPECT_LE(ColorDistance(PixelAt(frame, 100, 150), Color::Red()), 2);
  EXPECT_LE(ColorDistance(PixelAt(frame, 2, 2), kClear), 2);
  EXPECT_LE(ColorDistance(PixelAt(frame, 197, 297), kClear), 2);
  EXPECT_GE(w->render->DrawCallsLastFrame(), 1);
}

TEST(Draw, LitMaterialIsBrightTowardsTheLightAndAmbientAway) {
  auto w = MakeGpuWorld(200, 200);
  PF_REQUIRE_GPU(w);
  std::vector<std::unique_ptr<Material>> materials;
  Camera* cam = w->MakeCamera({0, 0, -10}, Projection::Orthographic, Color::Black());
  // The 200 rows show 1.2 units, or 0.006 per pixel. Pixel 30 is 70 pixels left of the centre, so
  // it samples the ball at x = -0.42, and pixel 170 at +0.42.
  cam->orthographicSize = 0.6f;
  SceneObject* sun = w->Make("sun");
  sun->GetTransform().SetEulerAngles({0, 90, 0});  // shines along +x: lights the left side
  auto* light = sun->AddComponent<Light>();
  light->ambient = {0.3f, 0.3f, 0.3f, 1};
  w->Activate(sun);
  SceneObject* ball = w->Make("ball");
  auto* r = ball->AddComponent<MeshRenderer>();
  r->mesh = PrimitiveMesh::Sphere;
  Material* green = FlatMaterial(materials, Color::Green(), MaterialKind::Lit);
  // Without gloss no white highlight is mixed in, which would lift the red and blue channels that
  // must stay below 10.
  green->glossiness = 0;
  r->SetMaterial(green);
  w->Activate(ball);
  w->engine->RunFrame();
  Texture2D frame = w->ReadFrame();
  auto lit = PixelAt(frame, 30, 100);      // normal close to -x
  auto shaded = PixelAt(frame, 170, 100);  // normal close to +x
  EXPECT_GT(lit[1], 200);
  // Light along +x cannot reach this side, which leaves ambient times green: 0.3 * 255 = 76.5.
  EXPECT_NEAR(shaded[1], 0.3f * 255, 12) << "ambient only";
  for (auto p : {lit, shaded}) {
    EXPECT_LT(p[0], 10);
    EXPECT_LT(p[2], 10);
  }
}

TEST(Draw, OwnMaterialRecoloursOneRendererOnly) {
  auto w = MakeGpuWorld(200, 100);
  PF_REQUIRE_GPU(w);
  std::vector<std::unique_ptr<Material>> materials;
  Camera* cam = w->MakeCamera({0, 0, -10}, Projection::Orthographic, kClear);
  cam->orthographicSize = 1;  // 4 x 2 units visible
  Material* shared = FlatMaterial(materials, Color::Red());
  MeshRenderer* boxes[2];
  for (int i = 0; i < 2; ++i) {
    SceneObject* o = w->Make("box", {i == 0 ? -1.0f : 1.0f, 0, 0});
    boxes[i] = o->AddComponent<MeshRenderer>();
    boxes[i]->SetMaterial(shared);
    w->Activate(o);
  }
  // Both boxes were given the same material, so recolouring it directly would turn both green. The
  // change has to go through this renderer's own material and leave the shared one red, as the
  // last check confirms.
  boxes[1]->OwnMaterial()->SetColor("_Color", Color::Green());
  w->engine->RunFrame();
  Texture2D frame = w->ReadFrame();
  // At 50 pixels per unit, x = -1 falls on pixel 100 - 50 = 50 and x = 1 on pixel 150.
  EXPECT_LE(ColorDistance(PixelAt(frame, 50, 50), Color::Red()), 2);
  EXPECT_LE(ColorDistance(PixelAt(frame, 150, 50), Color::Green()), 2);
  EXPECT_EQ(shared->GetColor("_Color"), Color::Red());
}

TEST(Draw, PearlsAreDarkDiscsWithAHighlightInFewDrawCalls) {
  auto w = MakeGpuWorld(400, 400);
  PF_REQUIRE_GPU(w);
  Camera* cam = w->MakeCamera({0, 0, -10}, Projection::Orthographic, Color::White());
  cam->orthographicSize = 10;  // 20 x 20 units, 20 pixels per unit
  const Color pearl{0.12f, 0.07f, 0.05f, 1};
  std::vector<SpriteRenderer*> sprites;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      SceneObject* o = w->Make("pearl", {-9.5f + x, -9.5f + y, 0});
      auto* s = o->AddComponent<SpriteRenderer>();
      s->color = pearl;
      // A size of 0.8 is 16 pixels across, a radius of 8. The body and highlight samples lie 5 and
      // about 3.6 pixels from the centre, both inside; the gap at (20, 20) is about 14 pixels from
      // its nearest centres, clear of the discs.
      s->size = {0.8f, 0.8f};
      s->shine = 0.8f;
      w->Activate(o);
      sprites.push_back(s);
    }
  w->engine->RunFrame();
  Texture2D frame = w->ReadFrame();
  // The pearl at the middle of cell (0, 0) is centred on pixel (10, 10).
  auto body = PixelAt(frame, 10 + 4, 10 - 3);       // lower right of the centre: dark body
  auto highlight = PixelAt(frame, 10 - 2, 10 + 3);  // upper left: highlight
  auto gap = PixelAt(frame, 20, 20);                // between four pearls
  EXPECT_LT(body[0], 90);
  EXPECT_GT(highlight[0], body[0] + 60);
  EXPECT_LE(ColorDistance(gap, Color::White()), 2);
  EXPECT_LE(w->render->DrawCallsLastFrame(), 2) << "400 pearls are instanced";
}

TEST(Draw, HigherSortingOrderDrawsOnTop) {
  auto w = MakeGpuWorld(100, 100);
  PF_REQUIRE_GPU(w);
  w->MakeCamera({0, 0, -10}, Projection::Orthographic, Color::Black());
  auto square = [&](Color c, int order) {
    SceneObject* o = w->Make("square");
    auto* s = o->AddComponent<SpriteRenderer>();
    s->shape = SpriteShape::Square;
    s->color = c;
    s->sortingOrder = order;
    s->shine = 0;
    w->Activate(o);
  };
  // The square with the higher order is made first. Both sit at the same place, so drawing them in
  // creation order would leave green on top and fail the check.
  square(Color::Red(), 5);
  square(Color::Green(), 1);
  w->engine->RunFrame();
  EXPECT_LE(ColorDistance(PixelAt(w->ReadFrame(), 50, 50), Color::Red()), 2);
}

// Two half-transparent quads, one behind the other, made in either order:
// the near one must show on top, so its colour dominates the blend.
struct SeeThroughCase {
  const char* name;
  bool nearFirst;
  PrimitiveMesh farMesh;
  float farBlue;  // the far mesh alone over black: 0.6 per layer it draws
};

class SeeThroughOrder : public ::testing::TestWithParam<SeeThroughCase> {};

// The camera at z = -10 sees the red quad 8 units away and the blue mesh 12 units away. Only the
// order of creation differs between the first two cases, and the expected pixel is the same.
TEST_P(SeeThroughOrder, NearerSeeThroughMeshIsBlendedOverTheFartherOne) {
  auto w = MakeGpuWorld(100, 100);
  PF_REQUIRE_GPU(w);
  std::vector<std::unique_ptr<Material>> materials;
  Material* red = FlatMaterial(materials, {1, 0, 0, 0.6f});
  Material* blue = FlatMaterial(materials, {0, 0, 1, 0.6f});
  w->MakeCamera({0, 0, -10}, Projection::Perspective, Color::Black());
  auto make = [&](const char* name, float z, Material* m, PrimitiveMesh mesh) {
    SceneObject* o = w->Make(name, {0, 0, z});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetMaterial(m);
    w->Activate(o);
  };
  if (GetParam().nearFirst) make("near", -2, red, PrimitiveMesh::Quad);
  make("far", 2, blue, GetParam().farMesh);
  if (!GetParam().nearFirst) make("near", -2, red, PrimitiveMesh::Quad);
  w->engine->RunFrame();

  auto p = PixelAt(w->ReadFrame(), 50, 50);
  // Far then near over black: red 0.6, blue what the far mesh left times 0.4.
  // The other way round, red would be 0.24 and blue stronger.
  EXPECT_NEAR(p[0], 0.6f * 255, 6);
  // A quad behind gives 0.6 * 0.4 * 255 = 61; the sphere, drawn as two layers, gives 0.84 * 0.4 *
  // 255 = 86.
  EXPECT_NEAR(p[2], GetParam().farBlue * 0.4f * 255, 6);
}

// The third row gives the two objects different meshes, so the far-to-near order must hold across
// meshes and not just among objects sharing one.
INSTANTIATE_TEST_SUITE_P(Table, SeeThroughOrder,
                         ::testing::Values(SeeThroughCase{"NearMadeFirst", true, PrimitiveMesh::Quad, 0.6f},
                                           SeeThroughCase{"FarMadeFirst", false, PrimitiveMesh::Quad, 0.6f},
                                           // A see-through sphere shows its back and front: 1 - 0.4 * 0.4.
                                           SeeThroughCase{"NearMadeFirstOtherMesh", true,
                                                          PrimitiveMesh::Sphere, 0.84f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Draw, CameraWithARenderTargetDrawsThereNotOnTheScreen) {
  auto w = MakeGpuWorld(64, 64);
  PF_REQUIRE_GPU(w);
  Camera* screenCam = w->MakeCamera({0, 0, -10}, Projection::Orthographic, kClear);
  (void)screenCam;
  SceneObject* o = w->Make("target camera", {0, 0, -10});
  auto* cam = o->AddComponent<Camera>();
  cam->clearColor = Color::Green();
  // The two cameras differ in clear colour, so a draw into the wrong place shows at once: green in
  // the frame, or no green in the target.
  cam->depth = 5;
  RenderTexture target(32, 16);
  cam->targetTexture = &target;
  w->Activate(o);
  w->engine->RunFrame();
  EXPECT_LE(ColorDistance(PixelAt(w->ReadFrame(), 32, 32), kClear), 2);
  Texture2D t(32, 16);
  RenderTexture::SetActive(&target);
  t.ReadPixels(0, 0, 32, 16, 0, 0);
  RenderTexture::SetActive(nullptr);
  EXPECT_LE(ColorDistance(PixelAt(t, 16, 8), Color::Green()), 2);
  // The target is a local declared after the world and is destroyed first, so the camera must let
  // go of it here.
  cam->targetTexture = nullptr;
  o->SetActive(false);
}

TEST(Draw, WindowFollowsItsSizeIntoTheScreenSize) {
  if (!HasDisplay()) GTEST_SKIP() << "no display";
  RenderWorld w(320, 480, true, /*windowed=*/true);
  // Once a display is present, a missing GPU is a failure here and not a reason to skip.
  ASSERT_TRUE(w.render->HasGpu()) << w.render->GpuError();
  EXPECT_EQ(Screen::Width(), 320);
  EXPECT_EQ(Screen::Height(), 480);
  w.MakeCamera({0, 0, -10}, Projection::Orthographic, kClear);
  w.engine->RunFrames(2);
  EXPECT_LE(ColorDistance(PixelAt(w.ReadFrame(), 160, 240), kClear), 2);
}

}  // namespace
}  // namespace pf::test
