// The "visible in the last frame" flag follows the cameras' view volumes, with
// or without a GPU.
#include "engine/render/visibility.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/render/renderer.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

// The parameter picks the world: false runs without a GPU, true draws for real. Both must give the
// same flags.
class Visibility : public ::testing::TestWithParam<bool> {
 protected:
  // The headless world is never null, so only the drawn variant can be skipped by PF_REQUIRE_GPU.
  std::unique_ptr<RenderWorld> MakeWorld() {
    if (!GetParam()) return std::make_unique<RenderWorld>(540, 960, false);
    return MakeGpuWorld(540, 960);
  }
};

// The camera stays at z -10 while the box moves, and each check follows a new frame because the
// flag describes the last one run.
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
  // Pixel x 0 at half the 960 height, at depth 10, is the left edge of the view in the plane z 0,
  // 10 units from the camera.
  Vec3 leftEdge = cam->ScreenToWorldPoint({0, 480, 10});
  // The box's centre is now 0.4 units outside the view, so a test of the centre alone would miss
  // it; the box's extent has to count.
  box->GetTransform().SetPosition(leftEdge - Vec3{0.4f, 0, 0});
  w->engine->RunFrame();
  EXPECT_TRUE(r->IsVisible());
}

// Covers the ways a renderer in plain view can still be invisible: no camera, a disabled camera
// and an inactive object.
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
  // Must hold first, or the false below would prove nothing about SetActive.
  ASSERT_TRUE(s->IsVisible());
  disc->SetActive(false);
  // No frame runs after SetActive, so deactivation has to show in the flag at once.
  EXPECT_FALSE(s->IsVisible());
}

// The cameras stand 50 units apart and the box is in front of the second, so the flag must combine
// the results of both rather than keep the first camera's.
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
  // Only the camera at x 0 is left, and it does not reach the box at x 50. This confirms that the
  // side camera alone made it visible.
  cam2->SetEnabled(false);
  w->engine->RunFrame();
  EXPECT_FALSE(r->IsVisible());
}

// Each world keeps its own cameras and renderers: a second world's frame
// (with no camera at all) neither hides the first world's renderers nor
// lends its cameras to them.
TEST(VisibilityAcrossWorlds, AWorldsFrameTouchesOnlyItsOwnRenderers) {
  RenderWorld first(540, 960, false);
  Camera* firstCamera = first.MakeCamera({0, 0, -10}, Projection::Perspective, Color::Black());
  SceneObject* box = first.Make("box", {0, 0, 0});
  auto* r = box->AddComponent<MeshRenderer>();
  first.Activate(box);
  first.engine->RunFrame();
  ASSERT_TRUE(r->IsVisible());

  // Constructing this world also makes it the current one, which is why Camera::Main() is null
  // further down.
  RenderWorld second(540, 960, false);
  // Placed where the first world's box stands, so the first camera would see it if cameras leaked
  // between worlds.
  SceneObject* far = second.Make("far box", {0, 0, 0});
  auto* farRenderer = far->AddComponent<MeshRenderer>();
  second.Activate(far);
  second.engine->RunFrame();
  EXPECT_TRUE(r->IsVisible()) << "the second world's pass reached the first world's renderer";
  EXPECT_FALSE(farRenderer->IsVisible()) << "the first world's camera drew the second world";
  EXPECT_EQ(Camera::Main(), nullptr) << "the world in play has no camera";

  // Running a frame puts the first world back in play, so Camera::Main() finds its camera again
  // without a call to MakeCurrent here.
  first.engine->RunFrame();
  EXPECT_EQ(Camera::Main(), firstCamera);
  EXPECT_TRUE(r->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(HeadlessAndDrawn, Visibility, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Drawn" : "Headless"; });

// A renderer's world box encloses its local box as the world matrix places
// it, under rotated and scaled parents, and follows a change of the local
// bounds even when the transform stays as it was.
TEST(WorldBoundsTest, EncloseTheLocalBoxAsTheWorldMatrixPlacesIt) {
  // The cases go from a plain offset to uneven scales under rotation, which shear the child's box,
  // and a mirroring scale of -1.
  struct Case {
    Vec3 parentRotation, parentScale, childPosition, childRotation;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {0, 0, 0}},
      {{0, 0, 30}, {2, 1, 1}, {1, 0, 0}, {0, 0, 45}},
      {{10, 20, 30}, {1, 3, 0.5f}, {-2, 1, 4}, {70, -15, 5}},
      {{0, 90, 0}, {-1, 1, 1}, {0, 0, 2}, {0, 0, -120}},
  };
  // The expected box is found the long way, by transforming all eight corners and taking their
  // extremes, then compared with WorldBounds.
  for (const Case& c : cases) {
    RenderWorld w(540, 960, false);
    SceneObject* parent = w.Make("parent", {3, -1, 2});
    parent->GetTransform().SetLocalEulerAngles(c.parentRotation);
    parent->GetTransform().SetLocalScale(c.parentScale);
    SceneObject* child = w.Make("child", {0, 0, 0});
    child->GetTransform().SetParent(&parent->GetTransform(), false);
    child->GetTransform().SetLocalPosition(c.childPosition);
    child->GetTransform().SetLocalEulerAngles(c.childRotation);
    auto* sprite = child->AddComponent<SpriteRenderer>();
    sprite->size = {2, 0.5f};
    w.Activate(parent);
    for (int pass = 0; pass < 2; ++pass) {
      // A world box cached on the transform alone would still have the old size in this pass.
      if (pass == 1) sprite->size = {0.3f, 4};  // same transform, new local bounds
      Vec3 lc, lh;
      sprite->LocalBounds(lc, lh);
      const Mat4& m = child->GetTransform().LocalToWorld();
      // The limits start inside out, so the first corner replaces them all.
      Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
      for (int corner = 0; corner < 8; ++corner) {
        // Each bit of corner picks the sign on one axis: corner 5, binary 101, gives +x, -y, +z.
        Vec3 local{lc.x + (corner & 1 ? lh.x : -lh.x), lc.y + (corner & 2 ? lh.y : -lh.y),
                   lc.z + (corner & 4 ? lh.z : -lh.z)};
        Vec3 p = m.MultiplyPoint(local);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
      Vec3 center, half;
      WorldBounds(*sprite, center, half);
      for (int i = 0; i < 3; ++i) {
        // Indexing from &center.x walks x, y and z in turn. With lo 3 and hi 5 on an axis, the
        // centre is 4 and the half size 1.
        EXPECT_NEAR((&center.x)[i], 0.5f * ((&lo.x)[i] + (&hi.x)[i]), 1e-4f)
            << "axis " << i << " pass " << pass;
        EXPECT_NEAR((&half.x)[i], 0.5f * ((&hi.x)[i] - (&lo.x)[i]), 1e-4f)
            << "axis " << i << " pass " << pass;
      }
    }
  }
}

TEST(Frustum, BoxTouchingOnlyACornerIntersects) {
  Mat4 vp = Mat4::OrthoLH(1, 1, 0, 10);  // x, y in [-1, 1], z in [0, 10]
  Frustum f = Frustum::FromViewProjection(vp);
  EXPECT_TRUE(f.IntersectsBox({0, 0, 5}, {0.1f, 0.1f, 0.1f}));
  // The centre is outside, but the box spans 0.9 to 1.9 on x and y, so its corner reaches into the
  // volume, which ends at 1.
  EXPECT_TRUE(f.IntersectsBox({1.4f, 1.4f, 5}, {0.5f, 0.5f, 0.5f}));
  // Here x starts at 1.1, just past the side at 1.
  EXPECT_FALSE(f.IntersectsBox({1.6f, 0, 5}, {0.5f, 0.5f, 0.5f}));
  // The last two boxes lie beyond the ends in z: this one spans -1.5 to -0.5, the next 10.5 to
  // 11.5.
  EXPECT_FALSE(f.IntersectsBox({0, 0, -1}, {0.5f, 0.5f, 0.5f}));
  EXPECT_FALSE(f.IntersectsBox({0, 0, 11}, {0.5f, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace pf::test
