// The mover of the runner: forward at the sample's speed, sideways with the
// drag and kept on the track, still while paused or after the level, and
// knocked back by barriers.

#include "runner/runner_mover.h"

#include <gtest/gtest.h>

#include <string>

#include "core/physics/physics3d.h"
#include "flow/ui_manager.h"
#include "runner/player_state.h"
#include "runner/runner_fixture.h"

namespace pf::test {
namespace {

const char* kFloor = R"({"name": "Floor", "layer": "Floor", "position": [0, -0.5, 20],
    "components": [{"type": "BoxCollider", "size": [8, 1, 60]}]})";
const char* kPlayer = R"({"name": "Player", "tag": "Player", "layer": "3D", "position": [0, 0.5, 0],
    "components": [{"type": "Rigidbody", "freezeRotation": true}, {"type": "SphereCollider", "radius": 0.5},
      {"type": "PlayerMove", "ForwardSpeed": 5, "RotateSpeed": 6}, {"type": "PlayerState"}, {"type": "Grounded"},
      {"type": "RunnerMover", "c_TrackHalfWidth": 3, "c_BarrierLayers": ["Hitable"],
       "onKnockback": [{"target": {"ref": "player"}, "component": "PlayerState", "operation": "SetDunking", "arg": true}]}],
    "id": "player"})";

struct Track {
  RunnerAssets assets;
  TestGame game{assets.Options()};
  explicit Track(std::vector<std::string> extra = {}) {
    std::vector<std::string> objects{kFloor, kPlayer};
    objects.insert(objects.end(), extra.begin(), extra.end());
    EXPECT_TRUE(game.LoadSceneJson(RunnerLevel(objects))) << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
  }
  Vec3 At() { return game.Find("Player")->GetTransform().Position(); }
  void Drag(float fromX, float toX, int frames) {
    game.PointerDown({fromX, 500});
    game.RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
      game.PointerMove({fromX + (toX - fromX) * static_cast<float>(i) / frames, 500});
      game.RunFrames(1);
    }
    game.PointerUp();
    game.RunFrames(1);
  }
};

TEST(RunnerMoverTest, RunsForwardAtTheSampleSpeedOnTheFloor) {
  Track t;
  t.game.RunSeconds(2);
  EXPECT_NEAR(t.At().z, 10, 0.4f);
  EXPECT_NEAR(t.At().x, 0, 1e-3f);
  EXPECT_NEAR(t.At().y, 0.5f, 0.05f);  // on the floor, not through it
  EXPECT_TRUE(PlayerState::Instance->m_IsGrounded);
}

TEST(RunnerMoverTest, TheDragSteersSidewaysAndTheTrackEdgesHold) {
  struct Case {
    float from, to, x;  // pixels on a 1080-wide screen; x after the drag
  };
  // A drag across the whole width moves the runner RotateSpeed (6) units.
  for (Case k : {Case{540, 720, 1}, Case{540, 360, -1}, Case{100, 1000, 3}, Case{1000, 0, -3}}) {
    SCOPED_TRACE(k.to);
    Track t;
    t.Drag(k.from, k.to, 10);
    t.game.RunSeconds(0.5f);
    EXPECT_NEAR(t.At().x, k.x, 0.05f);
  }
}

TEST(RunnerMoverTest, StandsStillWhilePausedAndOnceTheLevelIsOver) {
  Track t;
  Hub(t.game).PauseGame(true);
  t.game.RunSeconds(1);
  EXPECT_NEAR(t.At().z, 0, 0.05f);
  Hub(t.game).PauseGame(false);
  t.game.RunSeconds(1);
  float z = t.At().z;
  EXPECT_GT(z, 4);
  Hub(t.game).EndLevel(true);
  t.game.RunSeconds(1);
  EXPECT_NEAR(t.At().z, z, 0.15f);
}

// One contact, one knock: the runner is pushed back, runs on into the same
// barrier and is only stopped there, for as long as it stays against it. A
// new contact once the clear time is over knocks again.
TEST(RunnerMoverTest, ABarrierKnocksOncePerContactAndThenOnlyStopsTheRunner) {
  const char* barrier = R"({"name": "Barrier", "layer": "Hitable", "position": [0, 0.5, 5],
      "components": [{"type": "BoxCollider", "size": [8, 1, 0.5]}]})";
  Track t({barrier});
  PlayerState& state = *PlayerState::Instance;
  ASSERT_TRUE(t.game.RunUntil([&] { return state.IsKnockbackCoolDown(); }, 120));
  EXPECT_TRUE(state.m_IsDunking);  // the scene's own reaction ran
  EXPECT_LT(t.game.Find("Player")->GetComponent<Rigidbody>()->Velocity().z, 0);
  t.game.RunSeconds(0.3f);
  EXPECT_LT(t.At().z, 4.3f);
  // After the push back it runs on into the barrier again, and stands there.
  state.SetDunking(false);
  t.game.RunSeconds(4);
  EXPECT_FALSE(state.m_IsDunking) << "pressing against the barrier knocked again";
  EXPECT_GT(t.At().z, 3.8f) << "the runner came back to the barrier";
  EXPECT_LT(t.At().z, 4.6f) << "the barrier holds it";
  // Taken back and running into it anew, it is knocked again.
  t.game.Find("Player")->GetTransform().SetPosition({0, 0.5f, 0});
  ASSERT_TRUE(t.game.RunUntil([&] { return state.IsKnockbackCoolDown(); }, 120));
  EXPECT_TRUE(state.m_IsDunking);
}

}  // namespace
}  // namespace pf::test
