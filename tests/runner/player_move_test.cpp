// The steering sample: pointer travel per frame, releases, the corner that
// reads as "no position", samples while paused, and the paused-touch start.

#include "runner/player_move.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "flow/ui_manager.h"
#include "runner/runner_fixture.h"

namespace pf::test {
namespace {

// Feeds pointer actions to a steering component one frame at a time and checks the samples it
// publishes on the static OnMove channel. Each sample carries a move vector, whose x is the
// pointer's travel, and the component's two speeds. UIManager's static pause and level-over flags
// decide whether a frame gives a sample or a held pointer asks the hub to start instead. Because
// those flags are static they outlive a test's game, so tests that set them by hand put them back.
const char* kPlayer = R"({"name": "Player", "tag": "Player",
    "components": [{"type": "PlayerMove", "ForwardSpeed": 6, "RotateSpeed": 9}]})";

// The recorder is a member, so it is already listening when the constructor body loads the scene
// and starts the level.
struct Steering {
  RunnerAssets assets;
  TestGame game{assets.Options()};
  ChannelRecorder<Vec3, float, float> samples{PlayerMove::OnMove};

  explicit Steering(bool unpause = true) {
    EXPECT_TRUE(game.LoadSceneJson(RunnerLevel({kPlayer})));
    StartLevel(game, unpause);
  }
  // One frame with the given pointer action; returns the sample's dx, if any.
  enum class Act { None, Down, Move, Up };
  // An empty result means that the frame published nothing, which differs from a published travel
  // of 0. The paused tests depend on that difference.
  std::optional<float> Frame(Act act, Vec2 p = {}) {
    switch (act) {
      case Act::Down:
        game.PointerDown(p);
        break;
      case Act::Move:
        game.PointerMove(p);
        break;
      case Act::Up:
        game.PointerUp();
        break;
      case Act::None:
        break;
    }
    // The level start may already have produced samples, so the frame is judged by growth of the
    // list and not by its total size.
    size_t before = samples.Calls().size();
    game.RunFrames(1);
    if (samples.Calls().size() == before) return std::nullopt;
    // A frame may publish at most one sample; a second would make the returned travel ambiguous.
    EXPECT_EQ(samples.Calls().size(), before + 1);
    return std::get<0>(samples.Calls().back()).x;
  }
};

TEST(PlayerMoveTest, EachUnpausedFramePublishesThePointerTravelSinceTheLastHeldFrame) {
  using Act = Steering::Act;
  struct Step {
    Act act;
    Vec2 at;
    float dx;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Travel is the difference in x between held frames: 500 to 512 gives 12, then 490 gives -22,
  // and the change in y is ignored. A press at (0, 0) leaves no starting point, so the move to 40
  // counts as the first held frame and gives 0, and 50 then gives 10.
  const Case cases[] = {
      {"first held frame is 0 wherever it is", {{Act::Down, {700, 300}, 0}, {Act::None, {}, 0}}},
      {"drag right then left",
       {{Act::Down, {500, 900}, 0}, {Act::Move, {512, 950}, 12}, {Act::Move, {490, 950}, -22}}},
      {"release frame is 0 and the next touch starts again",
       {{Act::Down, {500, 900}, 0},
        {Act::Move, {530, 900}, 30},
        {Act::Up, {}, 0},
        {Act::None, {}, 0},
        {Act::Down, {100, 900}, 0},
        {Act::Move, {105, 900}, 5}}},
      {"the bottom-left corner counts as no position",
       {{Act::Down, {0, 0}, 0}, {Act::Move, {40, 0}, 0}, {Act::Move, {50, 0}, 10}}},
      {"no pointer at all", {{Act::None, {}, 0}, {Act::None, {}, 0}, {Act::None, {}, 0}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new game per case keeps the last pointer position of one drag out of the next.
    Steering s;
    for (const Step& step : k.steps) {
      std::optional<float> dx = s.Frame(step.act, step.at);
      ASSERT_TRUE(dx.has_value());
      EXPECT_FLOAT_EQ(*dx, step.dx);
    }
    // Apart from x the sample is constant: y is 0, z is 1, and the speeds are those set in the
    // scene, 6 and 9.
    for (const auto& [amount, forward, rotate] : s.samples.Calls()) {
      EXPECT_EQ(amount.y, 0);
      EXPECT_EQ(amount.z, 1);
      EXPECT_EQ(forward, 6);
      EXPECT_EQ(rotate, 9);
    }
  }
}

TEST(PlayerMoveTest, WhilePausedHoldingThePointerEndsThePauseAndSamplesFollowNextFrame) {
  using Act = Steering::Act;
  Steering s;
  EXPECT_EQ(s.Frame(Act::Down, {300, 300}), 0.0f);
  // A pause after the start: the hub's first-tap start does not end it, the
  // runner's touch does, and the samples come back a frame later.
  Hub(s.game).PauseGame(true);
  EXPECT_FALSE(s.Frame(Act::None).has_value());  // the pointer is still held
  EXPECT_FALSE(UIManager::s_IsPaused);
  // The paused frames took no sample, so the travel counts from the last sampled one.
  EXPECT_EQ(s.Frame(Act::Move, {345, 300}), 45.0f);
}

// Game over is the end of the run: a touch behind the GAME OVER panel must
// not set the runner off again (its RETRY button plays the course anew).
TEST(PlayerMoveTest, TheGameOverPauseIsNotEndedByATouch) {
  using Act = Steering::Act;
  Steering s;
  EXPECT_EQ(s.Frame(Act::Down, {300, 300}), 0.0f);
  Hub(s.game).InitGameOver();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(s.Frame(Act::Move, {300.0f + 10 * i, 300}).has_value());
  EXPECT_FALSE(s.Frame(Act::Up).has_value());
  EXPECT_FALSE(s.Frame(Act::Down, {500, 300}).has_value());
  EXPECT_TRUE(UIManager::s_IsPaused);
  EXPECT_TRUE(Hub(s.game).c_GameOver->ActiveSelf());
}

TEST(PlayerMoveTest, WhileTheLevelIsOverAHeldPointerAsksForTheStartEveryFrame) {
  using Act = Steering::Act;
  Steering s(/*unpause=*/false);
  Hub(s.game).levelNotStarted = false;
  UIManager::s_IsLevelOver = true;
  s.game.Logs().Clear();
  // Down, move and plain hold each count as a held pointer, so these three frames make three start
  // requests. None of them ends the pause while the level is over.
  EXPECT_FALSE(s.Frame(Act::Down, {300, 300}).has_value());
  EXPECT_FALSE(s.Frame(Act::Move, {320, 300}).has_value());
  EXPECT_FALSE(s.Frame(Act::None).has_value());
  EXPECT_EQ(s.game.Logs().Count("InitStartTutorial False, level over True"), 3);
  EXPECT_TRUE(UIManager::s_IsPaused);
  // The flag is static and would otherwise carry over into later tests in the same process.
  UIManager::s_IsLevelOver = false;
}

TEST(PlayerMoveTest, WithoutAHubSteeringWorksAndOnlyThePausedTouchFails) {
  RunnerAssets assets;
  TestGame game(assets.Options());
  ChannelRecorder<Vec3, float, float> samples{PlayerMove::OnMove};
  // The scene is written out without RunnerLevel so that it holds the player and no hub.
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [)" + std::string(kPlayer) + "]}"));
  EXPECT_FALSE(game.FindComponent<PlayerMove>("Player")->c_UIManager);
  // No StartLevel call runs here, so the pause is lifted by hand.
  UIManager::s_IsPaused = false;
  game.RunFrames(2);
  EXPECT_EQ(samples.Calls().size(), 2u);
  UIManager::s_IsPaused = true;
  game.PointerDown({10, 10});
  game.RunFrames(1);
  // Only the paused touch needs the hub. Its failure ends up in the game's error list instead of
  // being thrown out of RunFrames.
  EXPECT_FALSE(game.Errors().empty());
  UIManager::s_IsPaused = false;
}

TEST(PlayerMoveTest, StopsClearTheLastMoveAmountAndLoadFindsTheHub) {
  Steering s;
  PlayerMove& move = *s.game.FindComponent<PlayerMove>("Player");
  move.c_UIManager = {};
  move.OnLoadLevel();
  EXPECT_EQ(move.c_UIManager.Get(), &Hub(s.game));
  for (void (PlayerMove::*stop)() : {&PlayerMove::StopOnBarrier, &PlayerMove::StopMovement}) {
    move.m_LastMoveAmount = {3, 4};
    (move.*stop)();
    EXPECT_EQ(move.m_LastMoveAmount, Vec2(0, 0));
  }
}

}  // namespace
}  // namespace pf::test
