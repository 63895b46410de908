// Basket gates and baskets: the pass announcement, the dunking flag, the
// slide and its once-only counter.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/physics/physics3d.h"
#include "runner/clear_object.h"
#include "runner/fail_trigger.h"
#include "runner/player_state.h"
#include "runner/runner_fixture.h"

namespace pf::test {
namespace {

// The id is fixed to "basket" because the gate's c_ClearObject refers to it by that name, so a
// scene can hold only one basket built here. std::to_string writes the position with six decimals,
// which is close enough for the tolerances below.
std::string Basket(int number, bool right, float x) {
  return R"({"id": "basket", "name": "Basket", "position": [)" + std::to_string(x) + R"(, 0, 10],
      "components": [{"type": "ClearObject", "m_BasketNumber": )" +
         std::to_string(number) + R"(, "m_ClearRight": )" + (right ? "true" : "false") + "}]}";
}
// Centred at z 8 and half a unit deep, the trigger covers z 7.75 to 8.25. Its reference resolves
// only if a basket is loaded in the same scene.
const char* kGate = R"({"name": "Gate", "position": [0, 1, 8],
    "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 0.5]},
                   {"type": "FailTrigger", "c_ClearObject": {"ref": "basket"}}]})";
// With gravity off the body keeps the gate's height of 1 and runs straight along z once it is
// given a velocity.
const char* kPlayer = R"({"name": "Player", "tag": "Player", "position": [0, 1, 0],
    "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.4},
                   {"type": "PlayerState"}]})";

// The assets are declared before the game because the game is built from their options, and
// members are initialised in declaration order. Slide tests leave the player out and call
// MoveObject themselves.
struct Course {
  RunnerAssets assets;
  TestGame game{assets.Options()};
  explicit Course(const std::string& basket, bool withPlayer = true) {
    std::vector<std::string> objects{basket, kGate};
    if (withPlayer) objects.push_back(kPlayer);
    EXPECT_TRUE(game.LoadSceneJson(RunnerLevel(objects))) << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
  }
  ClearObject& Basket() { return *game.FindComponent<ClearObject>("Basket"); }
  float BasketX() { return game.Find("Basket")->GetTransform().Position().x; }
};

// Both values of the flag are tried, so the gate must leave it off whether or not the runner was
// dunking. Two recorders show that one pass reaches more than one listener, each exactly once.
TEST(FailTriggerTest, PassingAGateAnnouncesItsBasketAndClearsTheDunk) {
  for (bool dunking : {true, false}) {
    SCOPED_TRACE(dunking);
    Course c(Basket(2, false, 0));
    PlayerState& state = *c.game.FindComponent<PlayerState>("Player");
    state.SetDunking(dunking);
    ChannelRecorder<int> first(FailTrigger::OnPassBasket);
    ChannelRecorder<int> second(FailTrigger::OnPassBasket);
    c.game.Find("Player")->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
    // At 10 units a second the runner covers 12 units. It touches the gate at z 7.35 and leaves it
    // behind at 8.65, so the whole pass fits in this run.
    c.game.RunSeconds(1.2f);
    EXPECT_EQ(first.Calls(), std::vector<std::tuple<int>>{{2}});
    EXPECT_EQ(second.Calls(), std::vector<std::tuple<int>>{{2}});
    EXPECT_FALSE(state.m_IsDunking);
  }
}

TEST(FailTriggerTest, WithNoListenerTheGateStillClearsTheDunk) {
  Course c(Basket(1, false, 0));
  PlayerState& state = *c.game.FindComponent<PlayerState>("Player");
  state.SetDunking(true);
  // The callback is called directly, so the test needs no physics step and sets up no recorder on
  // the channel.
  c.game.FindComponent<FailTrigger>("Gate")->OnTriggerEnter(*c.game.FindComponent<Collider>("Player"));
  EXPECT_FALSE(state.m_IsDunking);
}

TEST(FailTriggerTest, ARunnerFromAnEarlierSceneIsReportedNotFollowed) {
  Course c(Basket(1, false, 0));
  ASSERT_TRUE(PlayerState::Instance);
  const char* ball =
      R"({"name": "Ball", "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}]})";
  // The second scene has a gate and a body but no PlayerState, so the instance left by the first
  // course must be gone after the switch.
  ASSERT_TRUE(c.game.LoadSceneJson(RunnerLevel({Basket(1, false, 0), kGate, ball}), "Next"));
  c.game.RunFrames(1);
  EXPECT_FALSE(PlayerState::Instance);
  ChannelRecorder<int> passes(FailTrigger::OnPassBasket);
  EXPECT_THROW(
      c.game.FindComponent<FailTrigger>("Gate")->OnTriggerEnter(*c.game.FindComponent<Collider>("Ball")),
      MissingReference);
  // The announcement comes before the runner is looked up: the recorder has its one call even
  // though the gate then throws. Swapping these two steps would break this.
  EXPECT_EQ(passes.Calls().size(), 1u);
}

TEST(ClearObjectTest, ABasketSlidesNinePointNineUnitsOverAHundredFramesAfterHalfASecond) {
  struct Case {
    bool right;
    float end;
  };
  // Starting at 3 rather than 0 shows that the slide is relative to the basket's own place: it
  // ends at -6.9 to the left and 12.9 to the right.
  for (Case k : {Case{false, 3 - 9.9f}, Case{true, 3 + 9.9f}}) {
    SCOPED_TRACE(k.right);
    Course c(Basket(0, k.right, 3), false);
    c.Basket().MoveObject();
    c.game.RunSeconds(0.45f);
    EXPECT_FLOAT_EQ(c.BasketX(), 3);
    c.game.RunSeconds(0.1f);  // the slide has begun
    EXPECT_NE(c.BasketX(), 3);
    c.game.RunFrames(110);
    EXPECT_NEAR(c.BasketX(), k.end, 1e-4f);
    EXPECT_EQ(c.Basket().elapsedFrames, 100);

    // Once in its life: a later slide waits and moves nothing.
    c.Basket().MoveObject();
    // At 60 frames a second the wait takes 30 frames and a slide 100, so 150 frames would be
    // enough for a full second slide if the counter had started over.
    c.game.RunFrames(150);
    EXPECT_NEAR(c.BasketX(), k.end, 1e-4f);
  }
}

TEST(ClearObjectTest, TwoSlidesUnderWayShareTheCounter) {
  Course c(Basket(0, true, 0), false);
  c.Basket().MoveObject();
  c.Basket().MoveObject();
  c.game.RunSeconds(0.5f);
  // One slide alone could count only about 60 steps in this time. Reaching 100 takes both of them
  // advancing the same counter, and the exact value shows that neither runs past the end.
  c.game.RunFrames(60);
  EXPECT_EQ(c.Basket().elapsedFrames, 100);
}

}  // namespace
}  // namespace pf::test
