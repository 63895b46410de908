// The runner's state: the knockback cool-down, grounded changes on OnJump,
// the dunking log, the floor test, the upward push, and Instance outliving
// its scene.

#include "runner/player_state.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/physics/physics3d.h"
#include "core/time.h"
#include "runner/grounded.h"
#include "runner/player_controller.h"
#include "runner/runner_fixture.h"

namespace pf::test {
namespace {

const char* kPlayer = R"({"name": "Player", "tag": "Player", "components": [{"type": "PlayerState"}]})";

// Declaration order matters here: game is built from assets.Options(), so assets has to be
// constructed first and destroyed last.
struct Runner {
  RunnerAssets assets;
  TestGame game{assets.Options()};
  explicit Runner(std::vector<std::string> objects = {kPlayer}) {
    EXPECT_TRUE(game.LoadSceneJson(RunnerLevel(objects))) << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
  }
  // Dereferences the lookup without a check, so it fits only a Runner whose objects include
  // kPlayer; the tests that pass their own objects look up their components themselves.
  PlayerState& State() { return *game.FindComponent<PlayerState>("Player"); }
};

TEST(PlayerStateTest, StartingPublishesTheInstance) {
  Runner r;
  EXPECT_EQ(PlayerState::Instance.Get(), &r.State());
}

TEST(PlayerStateTest, OneKnockbackCoolDownRunsAtATimeForHalfAScaledSecond) {
  Runner r;
  PlayerState& state = r.State();
  state.KnockbackTimer();
  EXPECT_TRUE(state.IsKnockbackCoolDown());
  // The checks fall at about 0.45 s and 0.55 s, on either side of the half second. Had the second
  // call restarted the timer at 0.25 s, the cool-down would still be on at 0.55 s.
  r.game.RunSeconds(0.25f);
  state.KnockbackTimer();  // neither restarted nor extended
  r.game.RunSeconds(0.2f);
  EXPECT_TRUE(state.IsKnockbackCoolDown());
  r.game.RunSeconds(0.1f);
  EXPECT_FALSE(state.IsKnockbackCoolDown());
  // The next one runs its full half second: a second cool-down from the
  // refused call would have ended it at 0.75 s.
  state.KnockbackTimer();
  // Started at about 0.55 s, this cool-down is due to end near 1.05 s; the checks fall near 0.95 s
  // and 1.15 s.
  r.game.RunSeconds(0.4f);
  EXPECT_TRUE(state.IsKnockbackCoolDown());
  r.game.RunSeconds(0.2f);
  EXPECT_FALSE(state.IsKnockbackCoolDown());

  // A frozen game holds the cool-down.
  state.KnockbackTimer();
  // The time scale is global, so it has to return to 1 before the last wait, both for the
  // cool-down to finish and for later tests.
  Time::SetTimeScale(0);
  r.game.RunSeconds(1);
  EXPECT_TRUE(state.IsKnockbackCoolDown());
  Time::SetTimeScale(1);
  r.game.RunSeconds(0.6f);
  EXPECT_FALSE(state.IsKnockbackCoolDown());
}

TEST(PlayerStateTest, GroundedChangesGoToOnJumpAndDunkingSetsItsFlag) {
  Runner r;
  PlayerState& state = r.State();
  state.SetGrounded(true);  // nobody listens: only the flag
  EXPECT_TRUE(state.m_IsGrounded);
  {
    // The flag is already true when the recorder subscribes, so false comes first and both calls
    // are real changes. The block ends the subscription before the dunking part.
    ChannelRecorder<bool> jumps(PlayerState::OnJump);
    state.SetGrounded(false);
    state.SetGrounded(true);
    EXPECT_EQ(jumps.Calls(), (std::vector<std::tuple<bool>>{{false}, {true}}));
  }
  state.SetDunking(true);
  EXPECT_TRUE(state.m_IsDunking);
  state.SetDunking(false);
  EXPECT_FALSE(state.m_IsDunking);
}

TEST(PlayerStateTest, TheInstanceReadsEmptyOnceItsSceneIsGone) {
  {
    Runner r;
    EXPECT_TRUE(PlayerState::Instance);
    // The next level has no player, so no new PlayerState can take over Instance and hide a stale
    // reference.
    r.game.LoadSceneJson(RunnerLevel({}), "Next");
    r.game.RunFrames(1);
    EXPECT_FALSE(PlayerState::Instance);
  }
  // Instance is static, so it can still be read after the Runner and its game are destroyed.
  EXPECT_FALSE(PlayerState::Instance);
}

// A ball dropped on a slab: the floor layer raises OnGrounded, others do not.
TEST(GroundedTest, OnlyTheFloorLayerRaisesOnGrounded) {
  for (const char* layer : {"Floor", "Default", "3D"}) {
    SCOPED_TRACE(layer);
    const std::string slab =
        R"({"name": "Slab", "layer": ")" + std::string(layer) + R"(", "position": [0, 0, 0],
        "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]})";
    const char* ball = R"({"name": "Ball", "position": [0, 1.2, 0],
        "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5}, {"type": "Grounded"}]})";
    // The slab's top is at 0.5 and the ball's underside at 0.7, a gap of 0.2 that leaves the
    // landing for after the recorder subscribes. A count of exactly 1 also shows that resting on
    // the floor does not raise the event again.
    Runner r({slab, ball});
    ChannelRecorder<> grounded(Grounded::OnGrounded);
    r.game.RunSeconds(1);
    EXPECT_EQ(grounded.Calls().size(), std::string(layer) == "Floor" ? 1u : 0u);
  }
}

TEST(PlayerControllerTest, PushesItsBodyUpEveryPhysicsStep) {
  struct Case {
    float upForce, mass, rise;  // rise: upward speed after one second
  };
  // With gravity off, the gain in one second is upForce / mass: 3 / 2 gives 1.5, and zero force
  // must give no drift.
  for (Case k : {Case{0, 1, 0}, Case{3, 1, 3}, Case{3, 2, 1.5f}}) {
    SCOPED_TRACE(k.upForce);
    const std::string body = R"({"name": "Body", "components": [
        {"type": "Rigidbody", "useGravity": false, "mass": )" +
                             std::to_string(k.mass) + R"(},
        {"type": "SphereCollider"}, {"type": "PlayerController", "UpForce": )" +
                             std::to_string(k.upForce) + "}]}";
    Runner r({body});
    Rigidbody& rb = *r.game.FindComponent<Rigidbody>("Body");
    EXPECT_EQ(r.game.FindComponent<PlayerController>("Body")->c_Rb.Get(), &rb);
    // Loading and starting the level may already have run physics steps, so only the gain from
    // here on is compared.
    float before = rb.Velocity().y;
    r.game.RunSeconds(1);
    EXPECT_NEAR(rb.Velocity().y - before, k.rise, 0.07f);
  }
}

TEST(PlayerControllerTest, WithoutABodyOnlyThePushFails) {
  // The level must still load without the Rigidbody, as Runner's constructor expects; the failure
  // shows up as logged errors once frames run.
  Runner r({R"({"name": "Body", "components": [{"type": "PlayerController"}]})"});
  r.game.RunFrames(2);
  EXPECT_FALSE(r.game.Errors().empty());
}

}  // namespace
}  // namespace pf::test
