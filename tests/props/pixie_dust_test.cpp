// Pixie dust: the attractor follows the pointer's world point through an
// orthographic main camera, pressed or not; bursts per press, a stream
// toggled by presses, and particles pulled toward the attractor.

#include "props/pixie_dust.h"

#include <gtest/gtest.h>

#include "core/log.h"
#include "core/render/particles.h"
#include "props/props_fixture.h"

namespace pf::test {
namespace {

// The camera sees x −2.8125 … 2.8125 and y −5 … 5 on the 1080 × 1920 screen,
// so this screen point lies over world (1.40625, 2.5).
constexpr Vec2 kScreen{810, 1440};
// The screen point is three quarters across and up: 810 / 1080 = 0.75 gives x = -2.8125 + 0.75 *
// 5.625 = 1.40625, and 1440 / 1920 = 0.75 gives y = -5 + 0.75 * 10 = 2.5.
constexpr Vec3 kWorld{1.40625f, 2.5f, 0};

class PixieDustTest : public PropsTest {
 protected:
  // Fields passed in dust win over the defaults below. With camera false the scene has no main
  // camera, so the pointer has no world point.
  void Build(const char* type, json dust = json::object(), bool camera = true) {
    logging::SetEnabled(true);
    dust["type"] = "ParticleSystem";
    // Point shape and zero start speed keep new particles at the origin until the attractor moves
    // them. The 5 s lifetime outlasts the longest run here (about 3 s), so no particle dies before
    // it is counted or measured.
    json defaults = {{"shapeKind", "Point"},   {"startSpeedMin", 0},    {"startSpeedMax", 0},
                     {"startLifetimeMin", 5},  {"startLifetimeMax", 5}, {"burstCount", 12},
                     {"rateOverTime", 30},     {"looping", true},       {"attractor", {{"ref", "Target"}}},
                     {"attractorStrength", 20}};
    // Fills in missing keys alone: a caller's rateOverTime of 0 stays 0 instead of becoming 30.
    for (auto& [k, v] : defaults.items())
      if (!dust.contains(k)) dust[k] = v;
    std::vector<json> objects = {
        WithComponent("Wand",
                      {{"type", type}, {"target", {{"ref", "Target"}}}, {"fairyDust", {{"ref", "Dust"}}}},
                      {-1, -2, 0}),
        {{"id", "Target"}, {"name", "Target"}, {"position", {0, -4, 0}}},
        WithComponent("Dust", dust)};
    // The orthographic size is half the visible height, so 5 gives y from -5 to 5, and 5 * 1080 /
    // 1920 = 2.8125 gives the half width.
    if (camera)
      objects.push_back(
          {{"id", "Camera"},
           {"name", "Camera"},
           {"tag", "MainCamera"},
           {"position", {0, 0, -10}},
           {"components", {{{"type", "Camera"}, {"projection", "Orthographic"}, {"orthographicSize", 5}}}}});
    Load(objects);
  }
  ParticleSystem& Dust() { return *Obj("Dust").GetComponent<ParticleSystem>(); }
  // Taps at kScreen, then runs frames so that the wand and the dust have reacted before the caller
  // checks.
  void Press() {
    game->Tap(kScreen);
    game->RunFrames(3);
  }
};

TEST_F(PixieDustTest, TheAttractorFollowsThePointersWorldPointAlsoWhileNothingIsHeld) {
  Build("PixieDustBurst");
  game->RunFrames(1);
  auto* burst = Obj("Wand").GetComponent<PixieDustBurst>();
  game->PointerMove(kScreen);
  game->RunFrames(1);
  Vec3 p = Tf("Target").Position();
  EXPECT_NEAR(p.x, kWorld.x, 1e-4f);
  EXPECT_NEAR(p.y, kWorld.y, 1e-4f);
  // The depth is exactly the attractor's plane, not the camera's z of -10.
  EXPECT_EQ(p.z, 0);
  EXPECT_NEAR(burst->targetPos.x, kWorld.x, 1e-4f);
  EXPECT_NEAR(burst->targetPos.y, kWorld.y, 1e-4f);
  // The pointer has moved but nothing was pressed, so following must not start the dust.
  EXPECT_FALSE(Dust().IsPlaying());
  game->PointerMove({0, 0});  // the bottom-left corner
  game->RunFrames(1);
  EXPECT_NEAR(Tf("Target").Position().x, -2.8125f, 1e-4f);
  EXPECT_NEAR(Tf("Target").Position().y, -5, 1e-4f);
}

TEST_F(PixieDustTest, EachPressPuffsTheBurstOnce) {
  // With no rate and no looping the presses are the sole source of particles, which makes the
  // counts exact: 12, then 24 while the first puff is still alive.
  Build("PixieDustBurst", {{"rateOverTime", 0}, {"looping", false}});
  game->RunFrames(1);
  EXPECT_EQ(Dust().ParticleCount(), 0);
  Press();
  EXPECT_EQ(Dust().ParticleCount(), 12);
  Press();
  EXPECT_EQ(Dust().ParticleCount(), 24);
}

TEST_F(PixieDustTest, PressesStartAndStopTheStreamInTurn) {
  Build("PixieDustConstant");
  auto* stream = Obj("Wand").GetComponent<PixieDustConstant>();
  game->RunFrames(1);
  const bool expected[] = {true, false, true};
  for (bool emitting : expected) {
    Press();
    EXPECT_EQ(Dust().IsEmitting(), emitting);
    EXPECT_EQ(stream->dustActive, emitting);
    // The change request must be used up within the frames of the press; left set, it would toggle
    // the stream again.
    EXPECT_FALSE(stream->dustChange);
  }
}

struct PullCase {
  const char* name;
  // 0 means no limit. The attractor is about 2.87 from the dust, so 10 reaches it and 1 does not.
  float range;
  bool pulled;
};

class AttractorTest : public PixieDustTest, public ::testing::WithParamInterface<PullCase> {};

// The dust starts at the origin, standing still; the pointer's world point is
// about 2.9 units away.
TEST_P(AttractorTest, ParticlesInRangeArePulledTowardThePointersWorldPoint) {
  const PullCase& c = GetParam();
  Build("PixieDustBurst", {{"rateOverTime", 0}, {"attractorRange", c.range}});
  // The attractor must be in place before the press, or new dust would first be pulled toward its
  // loaded position at (0, -4, 0).
  game->PointerMove(kScreen);
  game->RunFrames(1);
  Press();
  ASSERT_EQ(Dust().ParticleCount(), 12);
  game->RunSeconds(0.3f);
  Vec3 toTarget = kWorld.Normalized();
  for (const Particle& p : Dust().Particles()) {
    if (c.pulled) {
      EXPECT_GT(p.position.Length(), 0.3f);
      EXPECT_LT((kWorld - p.position).Length(), kWorld.Length() - 0.3f);
      // A cosine above 0.999 keeps the path within about 2.6 degrees of the straight line to the
      // target.
      EXPECT_GT(Dot(p.position.Normalized(), toTarget), 0.999f);
    } else {
      // Exact equality holds because a particle with no speed and no pull never leaves the origin.
      EXPECT_EQ(p.position, Vec3{});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, AttractorTest,
                         ::testing::Values(PullCase{"Unlimited", 0, true}, PullCase{"Wide", 10, true},
                                           PullCase{"Short", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PixieDustTest, DampedParticlesGatherAtTheAttractor) {
  Build("PixieDustBurst", {{"rateOverTime", 0}, {"attractorDamping", 4}});
  game->PointerMove(kScreen);
  game->RunFrames(1);
  Press();
  // Long enough for damping to settle the swing around the attractor, yet inside the 5 s lifetime,
  // so there are still particles to measure.
  game->RunSeconds(3);
  for (const Particle& p : Dust().Particles()) EXPECT_LT((kWorld - p.position).Length(), 0.3f);
}

TEST_F(PixieDustTest, WithoutACameraTheFollowIsReportedAndTheAttractorStays) {
  Build("PixieDustConstant", json::object(), false);
  game->PointerMove(kScreen);
  game->RunFrames(2);
  EXPECT_FALSE(game->Errors().empty());
  EXPECT_EQ(Tf("Target").Position(), (Vec3{0, -4, 0}));
}

}  // namespace
}  // namespace pf::test
