// The finish line: confetti, the win, the dance and the glide to the finish
// spot, once in the line's life, for each collider that enters.

#include "runner/finish_level.h"

#include <gtest/gtest.h>

#include <string>

#include "core/physics/physics3d.h"
#include "core/render/animator.h"
#include "core/render/particles.h"
#include "flow/ui_manager.h"
#include "runner/runner_fixture.h"

namespace pf::test {
namespace {

const char* kFinish = R"({"name": "Finish", "position": [0, 1, 10], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1]},
    {"type": "FinishLevel", "c_Confetti": {"ref": "confetti"}, "c_PlayerPosition": {"ref": "spot"}}],
  "children": [{"id": "confetti", "name": "Confetti", "components": [{"type": "ParticleSystem", "burstCount": 10,
    "maxParticles": 100, "startLifetimeMin": 5, "startLifetimeMax": 5}]}]})";
const char* kSpot = R"({"id": "spot", "name": "Spot", "position": [2, 1, 17]})";

// The runner: a body with two colliders (its two halves) and the dance.
std::string Runner(const std::string& tag = "Player") {
  return R"({"id": "runner", "name": "Runner", "tag": ")" + tag + R"(", "position": [0, 1, 8],
      "components": [{"type": "Rigidbody", "useGravity": false},
                     {"type": "AnimationManager", "c_Anim": {"ref": "look"}}],
      "children": [{"id": "look", "name": "Look", "components": [{"type": "Animator"}]},
        {"name": "Top", "position": [0, 0.3, 0], "components": [{"type": "SphereCollider", "radius": 0.3}]},
        {"name": "Bottom", "position": [0, -0.3, 0], "components": [{"type": "SphereCollider", "radius": 0.3}]}]})";
}

struct Line {
  RunnerAssets assets;
  TestGame game{assets.Options()};
  explicit Line(const std::string& runner = Runner()) {
    EXPECT_TRUE(game.LoadSceneJson(RunnerLevel({kFinish, kSpot, runner})))
        << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
  }
  Vec3 At() { return game.Find("Runner")->GetTransform().Position(); }
  int Confetti() { return game.FindComponent<ParticleSystem>("Confetti")->ParticleCount(); }
  void RunInto() {
    game.Find("Runner")->GetComponent<Rigidbody>()->SetVelocity({0, 0, 20});
    ASSERT_TRUE(game.RunUntil([&] { return UIManager::s_IsLevelOver; }, 60));
    // What the course's mover does once the level is over.
    game.Find("Runner")->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  }
};

TEST(FinishLevelTest, TwoCollidersOfTheRunnerWinTwiceAndGlideOnce) {
  Line l;
  l.RunInto();
  EXPECT_EQ(l.Confetti(), 20);  // two bursts, one per win
  EXPECT_TRUE(Hub(l.game).c_EndLevelWin->ActiveSelf());
  EXPECT_EQ(l.game.FindComponent<Animator>("Look")->CurrentState(), "Dance");

  // The two glides share the line's step counter, so together they take
  // the 35 steps; the last position written is 34/35 of the way.
  auto& line = *l.game.FindComponent<FinishLevel>("Finish");
  ASSERT_TRUE(l.game.RunUntil([&] { return line.elapsedFrames >= 35; }, 120));
  l.game.RunFrames(3);
  EXPECT_EQ(line.elapsedFrames, 35);
  EXPECT_GT(l.At().x, 2 * 0.9f);
  EXPECT_LT(l.At().x, 2.0f);
  EXPECT_NEAR(l.At().z, 17, 0.6f);
}

TEST(FinishLevelTest, TheGlideEndsOneStepShortOfTheSpot) {
  Line l;
  auto& line = *l.game.FindComponent<FinishLevel>("Finish");
  Collider& top = *l.game.FindComponent<Collider>("Top");
  l.game.Find("Runner")->GetTransform().SetPosition({0, 1, 10});
  line.OnTriggerEnter(top);
  l.game.RunSeconds(1);
  EXPECT_EQ(line.elapsedFrames, 35);
  EXPECT_NEAR(l.At().x, 2 * 34.0f / 35, 1e-4f);
  EXPECT_NEAR(l.At().z, 10 + 7 * 34.0f / 35, 1e-4f);

  // A later entry wins and dances again, but the glide is spent.
  const Vec3 glided = l.At();
  Hub(l.game).c_EndLevelWin->SetActive(false);
  line.OnTriggerEnter(top);
  l.game.RunSeconds(1);
  EXPECT_TRUE(Hub(l.game).c_EndLevelWin->ActiveSelf()) << "won again";
  EXPECT_EQ(l.At(), glided);
}

TEST(FinishLevelTest, WithoutARunnerToDanceTheWinStandsAndTheGlideStops) {
  Line l(Runner("Untagged"));
  auto& line = *l.game.FindComponent<FinishLevel>("Finish");
  line.OnTriggerEnter(*l.game.FindComponent<Collider>("Top"));
  l.game.RunSeconds(1);
  EXPECT_TRUE(UIManager::s_IsLevelOver);
  EXPECT_EQ(line.elapsedFrames, 0);
  EXPECT_FALSE(l.game.Errors().empty());
}

}  // namespace
}  // namespace pf::test
