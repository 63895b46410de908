// The runner course played from the boot by a scripted drag (the --input
// script in runner_drag.input, recorded from the runner bot), headless on
// the fixed clock: the pickups' streak, the dunk and the plain basket gate,
// the dress-up stages and their clothes, and the finish line's win, dance
// and camera glide. And the runner bot itself finishing seeded runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_runner.h"
#include "camera/move_camera.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/render/animator.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/input/scripted_input.h"
#include "flow/event_manager.h"
#include "flow/ui_manager.h"
#include "harness/test_game.h"
#include "hud/counter_ui.h"
#include "runner/player_state.h"
#include "runner/runner_course.h"
#include "runner/status_manager.h"
#include "services/object_pool.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

constexpr int kCourseFrameLimit = 60 * 60;

using test::ResetClassState;

class RunnerPlaythrough : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClassState();
    test::TestGameOptions options;
    options.screenWidth = 540;  // the script's window
    options.screenHeight = 960;
    game = std::make_unique<test::TestGame>(options);
    // The boot, with the course in place of the stored level, as
    // `pearlfall --scene Runner` starts it.
    game->GetWorld().SetStartSceneRequest("Runner");
    ASSERT_TRUE(game->LoadScene("Scene0"));
    game->RunFrames(1);
    ASSERT_EQ(Active(), "Runner");
    logging::SetEnabled(true);  // the root silences the game's lines when it starts
  }
  void TearDown() override {
    game.reset();
    ResetClassState();
  }
  const std::string& Active() { return game->GetWorld().ActiveScene().name; }
  SceneObject* Object(const std::string& name) {
    for (SceneObject* o : game->GetWorld().Objects())
      if (o->Name() == name) return o;
    return nullptr;
  }
  bool Shown(const std::string& name) {
    SceneObject* o = Object(name);
    return o && o->ActiveSelf();
  }

  UIManager& Hub() { return *game->GetWorld().FindWithTag("Canvas")->GetComponent<UIManager>(); }

  std::unique_ptr<test::TestGame> game;
};

TEST_F(RunnerPlaythrough, AScriptedDragFinishesTheCourse) {
  InputScriptParse script =
      LoadInputScript(fs::path(PF_SOURCE_ASSETS).parent_path() / "tests/app/runner_drag.input");
  ASSERT_TRUE(script.ok) << script.error;
  for (const ScriptedEvent& e : script.script.Events()) game->Input().Add(e);

  game->RunFrames(1);  // the course's components start
  PlayerState* state = PlayerState::Instance.Get();
  ASSERT_NE(state, nullptr);
  auto* counter = game->FindComponent<CounterUI>("Pickup Counter");
  auto* course = game->FindComponent<RunnerCourse>("Course");
  auto* status = game->FindComponent<StatusManager>("Dress-up Bar");
  ASSERT_TRUE(counter && course && status);

  std::vector<int> streak;          // the counter, each time it changes
  std::vector<bool> dunkingAtGate;  // the dunking flag just before each gate
  std::vector<Status> stages{status->m_CurrentStatus};
  std::vector<std::string> wornAtStage;  // the clothes shown when each stage began
  int lastPassed = 0;
  bool lastDunking = false;
  double lastPickupTime = 0, longestGapBeforeReset = 0;
  for (int frame = 0; frame < kCourseFrameLimit && !UIManager::s_IsLevelOver; ++frame) {
    lastDunking = state->m_IsDunking;
    game->RunFrames(1);
    if (streak.empty() || counter->m_Counter != streak.back()) {
      if (counter->m_Counter == 0) longestGapBeforeReset = Time::GameTime() - lastPickupTime;
      if (counter->m_Counter > 0) lastPickupTime = Time::GameTime();
      streak.push_back(counter->m_Counter);
    }
    if (course->m_BasketsPassed != lastPassed) {
      dunkingAtGate.push_back(lastDunking);
      lastPassed = course->m_BasketsPassed;
    }
    if (status->m_CurrentStatus != stages.back()) {
      stages.push_back(status->m_CurrentStatus);
      std::string worn;
      for (const char* piece : {"Tee", "Flared Skirt", "Jacket", "Crown", "Glasses"})
        if (Shown(piece)) worn += std::string(worn.empty() ? "" : " ") + piece;
      wornAtStage.push_back(worn);
    }
  }

  // The finish line ended it as a win, the buddy dances, the camera glides.
  ASSERT_TRUE(UIManager::s_IsLevelOver) << "the drag did not get to the finish";
  EXPECT_TRUE(Hub().c_EndLevelWin->ActiveSelf());
  game->RunSeconds(1);
  EXPECT_EQ(game->FindComponent<Animator>("Buddy")->CurrentState(), "Dance");
  auto* cam = game->FindComponent<MoveCamera>("Main Camera");
  EXPECT_TRUE(cam->moveToEndOfLevel);
  const Vec3 endView = Object("End View")->GetTransform().Position();
  const float before = Distance(cam->GetTransform().Position(), endView);
  game->RunSeconds(1);
  EXPECT_LT(Distance(cam->GetTransform().Position(), endView), before);

  // The streak: +1, +2, +3 ..., and back to none 2 s after a pickup.
  ASSERT_GE(streak.size(), 4u);
  EXPECT_EQ(std::vector<int>(streak.begin(), streak.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_NE(std::find(streak.begin() + 1, streak.end(), 0), streak.end()) << "the streak never reset";
  EXPECT_NEAR(longestGapBeforeReset, 2.0, 0.05);

  // The first gate is passed dunking (its pad), the second without; both clear the flag.
  EXPECT_EQ(dunkingAtGate, (std::vector<bool>{true, false}));
  EXPECT_FALSE(state->m_IsDunking);
  EXPECT_EQ(game->Logs().Count("SetDunking: False"), 2);

  // The bar filled through every stage, the clothes changing at each.
  EXPECT_EQ(stages, (std::vector<Status>{Status::Level1, Status::Level2, Status::Level3, Status::Level4}));
  EXPECT_EQ(wornAtStage, (std::vector<std::string>{"Tee Flared Skirt", "Flared Skirt Jacket",
                                                   "Flared Skirt Jacket Crown Glasses"}));
  EXPECT_GE(course->m_Pickups, 20);
}

TEST_F(RunnerPlaythrough, TheRunnerBotFinishesSeededRuns) {
  for (uint64_t seed : {1u, 7u, 12345u}) {
    SCOPED_TRACE(seed);
    if (seed != 1) {
      TearDown();
      SetUp();
    }
    std::shared_ptr<ScriptedInput> input(std::shared_ptr<ScriptedInput>{}, &game->Input());
    RunnerBot bot(input, seed);
    ASSERT_TRUE(game->RunUntil(
        [&] {
          bot.AfterFrame();
          return bot.Done();
        },
        kCourseFrameLimit));
    EXPECT_TRUE(bot.Result().won);
    EXPECT_GT(bot.Result().count, 15);
  }
}

}  // namespace
}  // namespace pf
