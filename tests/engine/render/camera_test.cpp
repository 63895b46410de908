// Camera conversions between screen, world and rays, and which camera is main.
#include <gtest/gtest.h>

#include "core/math/mathf.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

// Checks a camera's screen, world and ray conversions, and the choice of main camera, against
// results that can be worked out by hand. The worlds here are built without a GPU and no frame is
// run: a test poses a camera, then queries it directly. CameraCase rows feed the parameterised
// tests, which check properties that hold for any pose, such as a round trip ending where it
// began. The plain tests use an unrotated camera, where the expected numbers are simple.
struct CameraCase {
  const char* name;
  Projection projection;
  Vec3 position;
  Vec3 euler;
};

class CameraConversions : public ::testing::TestWithParam<CameraCase> {};

// The z of a screen point is its depth, so it has to survive the round trip as well as the pixel.
// Depth 0 is left out because in a perspective view every pixel meets at the camera's own position
// there, and the way back would have no single answer.
TEST_P(CameraConversions, ScreenToWorldAndBackIsTheSamePoint) {
  RenderWorld w(1080, 1920, /*gpu=*/false);
  const CameraCase& c = GetParam();
  Camera* cam = w.MakeCamera(c.position, c.projection, Color::Black());
  cam->GetTransform().SetEulerAngles(c.euler);
  for (Vec3 screen : {Vec3{540, 960, 10}, Vec3{0, 0, 5}, Vec3{1080, 1920, 20}, Vec3{123, 1500, 0.5f}}) {
    Vec3 world = cam->ScreenToWorldPoint(screen);
    Vec3 back = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, screen.x, 0.05f) << c.name;
    EXPECT_NEAR(back.y, screen.y, 0.05f) << c.name;
    EXPECT_NEAR(back.z, screen.z, 1e-3f) << c.name;
  }
}

TEST_P(CameraConversions, RayThroughAScreenPointPassesThroughItsWorldPoints) {
  RenderWorld w(1080, 1920, false);
  const CameraCase& c = GetParam();
  Camera* cam = w.MakeCamera(c.position, c.projection, Color::Black());
  cam->GetTransform().SetEulerAngles(c.euler);
  Vec3 screen{300, 700, 0};
  Ray ray = cam->ScreenPointToRay(screen);
  EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f);
  // Every point of the ray projects back onto the same pixel, in front of the camera.
  for (float d : {1.0f, 7.5f, 40.0f}) {
    Vec3 s = cam->WorldToScreenPoint(ray.GetPoint(d));
    EXPECT_NEAR(s.x, screen.x, 0.05f) << c.name << " at " << d;
    EXPECT_NEAR(s.y, screen.y, 0.05f) << c.name << " at " << d;
    // For a perspective camera, a point behind it lies on the same line and would project to the
    // same pixel, so the x and y checks alone would accept a reversed ray.
    EXPECT_GT(s.z, 0) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraConversions,
    ::testing::Values(CameraCase{"perspective", Projection::Perspective, {0, 0, -10}, {0, 0, 0}},
                      CameraCase{"perspective turned", Projection::Perspective, {3, 8, -12}, {25, -30, 10}},
                      CameraCase{"orthographic", Projection::Orthographic, {0, 0, -10}, {0, 0, 0}},
                      CameraCase{"orthographic turned", Projection::Orthographic, {-2, 4, -6}, {0, 45, 0}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "perspective
      // turned" becomes "perspective_turned".
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(Camera, ScreenCentreLooksStraightAhead) {
  RenderWorld w(1080, 1920, false);
  Camera* cam = w.MakeCamera({0, 0, -10}, Projection::Perspective, Color::Black());
  Ray ray = cam->ScreenPointToRay({540, 960, 0});
  EXPECT_NEAR(ray.direction.x, 0, 1e-5f);
  EXPECT_NEAR(ray.direction.y, 0, 1e-5f);
  EXPECT_NEAR(ray.direction.z, 1, 1e-5f);
  // The ray starts on the near plane.
  EXPECT_NEAR(ray.origin.z, -10 + cam->nearClip, 1e-4f);
}

TEST(Camera, OrthographicSizeIsHalfTheVisibleHeight) {
  RenderWorld w(1080, 1920, false);
  Camera* cam = w.MakeCamera({0, 0, -10}, Projection::Orthographic, Color::Black());
  cam->orthographicSize = 8;
  Vec3 top = cam->ScreenToWorldPoint({540, 1920, 10});
  Vec3 rightEdge = cam->ScreenToWorldPoint({1080, 960, 10});
  // Size 8 shows y from -8 to 8, and the width follows the aspect: 8 * 1080 / 1920 = 4.5 to the
  // right edge.
  EXPECT_NEAR(top.y, 8, 1e-4f);
  EXPECT_NEAR(rightEdge.x, 8 * 1080.0f / 1920.0f, 1e-4f);
  // Depth 0 on an orthographic camera still gives the point under the pixel.
  Vec3 atZero = cam->ScreenToWorldPoint({1080, 1920, 0});
  EXPECT_NEAR(atZero.x, 4.5f, 1e-4f);
  EXPECT_NEAR(atZero.z, -10, 1e-4f);
}

TEST(Camera, FieldOfViewSetsTheVisibleHeight) {
  RenderWorld w(1000, 1000, false);
  Camera* cam = w.MakeCamera({0, 0, 0}, Projection::Perspective, Color::Black());
  cam->fieldOfView = 90;
  // At distance d a 90 degree view shows d above and below the centre.
  Vec3 top = cam->ScreenToWorldPoint({500, 1000, 4});
  EXPECT_NEAR(top.y, 4, 1e-3f);
  cam->fieldOfView = 60;
  top = cam->ScreenToWorldPoint({500, 1000, 4});
  // Half of 60 degrees lies above the centre, so the top edge at distance 4 is 4 * tan(30) = 2.31.
  EXPECT_NEAR(top.y, 4 * std::tan(30 * kDeg2Rad), 1e-3f);
}

TEST(Camera, RenderTargetSetsThePixelSize) {
  RenderWorld w(1080, 1920, false);
  Camera* cam = w.MakeCamera({0, 0, -10}, Projection::Perspective, Color::Black());
  EXPECT_EQ(cam->PixelWidth(), 1080);
  RenderTexture target(256, 128);
  cam->targetTexture = &target;
  EXPECT_EQ(cam->PixelWidth(), 256);
  EXPECT_EQ(cam->PixelHeight(), 128);
  EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
  // The target is declared after the world and so is destroyed before it; clearing the pointer
  // keeps the camera from outliving what it points to.
  cam->targetTexture = nullptr;
  EXPECT_FLOAT_EQ(cam->Aspect(), 1080.0f / 1920.0f);
}

TEST(Camera, MainIsTheFirstTaggedCameraElseTheFirstEnabledOne) {
  RenderWorld w(540, 960, false);
  auto makeCam = [&](const char* name, const char* tag) {
    SceneObject* o = w.Make(name);
    o->SetTag(tag);
    auto* c = o->AddComponent<Camera>();
    w.Activate(o);
    return c;
  };
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* plain = makeCam("plain", "Untagged");
  EXPECT_EQ(Camera::Main(), plain);
  Camera* tagged = makeCam("tagged", "MainCamera");
  Camera* tagged2 = makeCam("tagged2", "MainCamera");
  EXPECT_EQ(Camera::Main(), tagged);
  // The three ways a camera drops out are tried in turn: its component disabled, its object
  // deactivated, its object destroyed. The choice moves from tagged to tagged2 to plain to null.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), tagged2);
  tagged2->Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(), plain);
  w.GetWorld().DestroyImmediate(plain->Owner());
  EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace pf::test
