// Sprites on 2D bodies that interpolate are drawn between the last two
// physics steps, not at the pose the last step wrote back.
#include <gtest/gtest.h>

#include "core/physics/physics2d.h"
#include "core/render/renderer.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

struct Case {
  const char* name;
  Interpolation2D mode;
  float drawnX;  // world x of the sprite's centre in the drawn frame
};

class SpriteOnBody : public testing::TestWithParam<Case> {};

// The leftmost and rightmost green columns on the middle row.
std::pair<int, int> GreenSpan(const Texture2D& t) {
  int first = -1, last = -1;
  for (int x = 0; x < t.Width(); ++x)
    if (PixelAt(t, x, t.Height() / 2)[1] > 128) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

TEST_P(SpriteOnBody, IsDrawnAtItsInterpolatedPose) {
  auto w = MakeGpuWorld(200, 200, /*physics2d=*/true);
  PF_REQUIRE_GPU(w);
  Camera* cam = w->MakeCamera({0, 0, -10}, Projection::Orthographic, Color::Black());
  cam->orthographicSize = 1;  // 100 pixels per unit
  SceneObject* o = w->Make("pearl", {-0.5f, 0, 0});
  auto* sprite = o->AddComponent<SpriteRenderer>();
  sprite->shape = SpriteShape::Square;
  sprite->color = Color::Green();
  sprite->size = {0.2f, 0.2f};
  sprite->shine = 0;
  auto* body = o->AddComponent<Rigidbody2D>();
  body->gravityScale = 0;
  body->interpolation = GetParam().mode;
  body->initialVelocity = {10, 0};  // 0.2 units per 0.02 s step
  w->Activate(o);
  // Frames of 0.03 s: the first runs one step and leaves half a step over.
  w->engine->SetFrameTimeOverride(0.03f);
  w->engine->RunFrame();
  ASSERT_NEAR(o->GetTransform().Position().x, -0.3f, 1e-3f) << "one step ran";
  auto [first, last] = GreenSpan(w->ReadFrame());
  float centre = (static_cast<float>(first + last) + 1) / 2;
  EXPECT_NEAR(centre, 100 + 100 * GetParam().drawnX, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SpriteOnBody,
    testing::Values(Case{"none_draws_the_transform", Interpolation2D::None, -0.3f},
                    Case{"interpolate_blends_the_last_two_steps", Interpolation2D::Interpolate, -0.4f},
                    Case{"extrapolate_runs_on_by_the_velocity", Interpolation2D::Extrapolate, -0.2f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf::test
