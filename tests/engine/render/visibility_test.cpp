// The "visible in the last frame" flag follows the cameras' view volumes, with
// or without a GPU.
#include <gtest/gtest.h>

#include "core/render/renderer.h"
#include "engine/render/visibility.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

class Visibility : public ::testing::TestWithParam<bool> {
 protected:
  std::unique_ptr<RenderWorld> MakeWorld() {
    if (!GetParam()) return std::make_unique<RenderWorld>(540, 960, false);
    return MakeGpuWorld(540, 960);
  }
};

TEST_P(Visibility, FlagTurnsOffWhenTheObjectLeavesTheViewAndBackOn) {
  auto w = MakeWorld();
  PF_REQUIRE_GPU(w);
  w->MakeCamera({0, 0, -10}, Projection::Perspective, Color::Black());
  SceneObject* box = w->Make("box", {0, 0, 0});
  auto* r = box->AddComponent<MeshRenderer>();
  w->Activate(box);
  EXPECT_FALSE(r->IsVisible()) << "nothing was drawn yet";

  w->engine->RunFrame();
  EXPECT_TRUE(r->IsVisible());

  box->GetTransform().SetPosition({100, 0, 0});  // far to the right
  w->engine->RunFrame();
  EXPECT_FALSE(r->IsVisible());

  box->GetTransform().SetPosition({0, 0, -20});  // behind the camera
  w->engine->RunFrame();
  EXPECT_FALSE(r->IsVisible());

  box->GetTransform().SetPosition({0, 0, 2000});  // past the far plane
  w->engine->RunFrame();
  EXPECT_FALSE(r->IsVisible());

  // Partly inside the left edge still counts.
  Camera* cam = Camera::Main();
  Vec3 leftEdge = cam->ScreenToWorldPoint({0, 480, 10});
  box->GetTransform().SetPosition(leftEdge - Vec3{0.4f, 0, 0});
  w->engine->RunFrame();
  EXPECT_TRUE(r->IsVisible());
}

TEST_P(Visibility, NoCameraOrADisabledRendererIsNotVisible) {
  auto w = MakeWorld();
  PF_REQUIRE_GPU(w);
  SceneObject* disc = w->Make("pearl");
  auto* s = disc->AddComponent<SpriteRenderer>();
  w->Activate(disc);
  w->engine->RunFrame();
  EXPECT_FALSE(s->IsVisible()) << "no camera drew the frame";

  Camera* cam = w->MakeCamera({0, 0, -10}, Projection::Orthographic, Color::Black());
  w->engine->RunFrame();
  EXPECT_TRUE(s->IsVisible());

  cam->SetEnabled(false);
  w->engine->RunFrame();
  EXPECT_FALSE(s->IsVisible());

  cam->SetEnabled(true);
  w->engine->RunFrame();
  ASSERT_TRUE(s->IsVisible());
  disc->SetActive(false);
  EXPECT_FALSE(s->IsVisible());
}

TEST_P(Visibility, AnyOfSeveralCamerasMakesItVisible) {
  auto w = MakeWorld();
  PF_REQUIRE_GPU(w);
  w->MakeCamera({0, 0, -10}, Projection::Orthographic, Color::Black());
  SceneObject* second = w->Make("side camera", {50, 0, -10});
  auto* cam2 = second->AddComponent<Camera>();
  cam2->depth = 1;
  cam2->clearDepthOnly = true;
  w->Activate(second);
  SceneObject* box = w->Make("box", {50, 0, 0});
  auto* r = box->AddComponent<MeshRenderer>();
  w->Activate(box);
  w->engine->RunFrame();
  EXPECT_TRUE(r->IsVisible());
  cam2->SetEnabled(false);
  w->engine->RunFrame();
  EXPECT_FALSE(r->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(HeadlessAndDrawn, Visibility, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Drawn" : "Headless"; });

TEST(Frustum, BoxTouchingOnlyACornerIntersects) {
  Mat4 vp = Mat4::OrthoLH(1, 1, 0, 10);  // x, y in [-1, 1], z in [0, 10]
  Frustum f = Frustum::FromViewProjection(vp);
  EXPECT_TRUE(f.IntersectsBox({0, 0, 5}, {0.1f, 0.1f, 0.1f}));
  EXPECT_TRUE(f.IntersectsBox({1.4f, 1.4f, 5}, {0.5f, 0.5f, 0.5f}));
  EXPECT_FALSE(f.IntersectsBox({1.6f, 0, 5}, {0.5f, 0.5f, 0.5f}));
  EXPECT_FALSE(f.IntersectsBox({0, 0, -1}, {0.5f, 0.5f, 0.5f}));
  EXPECT_FALSE(f.IntersectsBox({0, 0, 11}, {0.5f, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace pf::test
