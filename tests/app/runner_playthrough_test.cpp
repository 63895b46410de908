// The runner course played from the boot by a scripted drag (the --input
// script in runner_drag.input, recorded from the runner bot), headless on
// the fixed clock: the pickups' streak, the dunk and the plain basket gate,
// the dress-up stages and their clothes, and the finish line's win, dance
// and camera glide. And the runner bot itself finishing seeded runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_runner.h"
#include "app/level_end_watch.h"
#include "camera/move_camera.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/render/animator.h"
#include "core/render/camera.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "core/time.h"
#include "core/ui/ui.h"
#include "engine/input/scripted_input.h"
#include "flow/event_manager.h"
#include "flow/ui_manager.h"
#include "harness/test_game.h"
#include "hud/counter_ui.h"
#include "runner/fill_bar.h"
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

  // The runner bot plays the course to its win (the dance included).
  void WinWithTheBot(uint64_t seed = 1) {
    std::shared_ptr<ScriptedInput> input(std::shared_ptr<ScriptedInput>{}, &game->Input());
    RunnerBot bot(input, seed);
    ASSERT_TRUE(game->RunUntil(
        [&] {
          bot.AfterFrame();
          return UIManager::s_IsLevelOver;
        },
        kCourseFrameLimit));
    ASSERT_TRUE(Hub().c_EndLevelWin->ActiveSelf());
  }
  // Taps the middle of a shown button as a finger would.
  void TapButton(const std::string& name) {
    SceneObject* b = Object(name);
    ASSERT_TRUE(b && b->ActiveInHierarchy()) << name;
    const Vec4 r = b->GetComponent<RectTransform>()->ScreenRect();
    game->Tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
    game->RunFrames(3);
  }
  int Score() { return Hub().m_Score; }

  std::unique_ptr<test::TestGame> game;
};

// The course's start panel: in place of the cup levels' icon and hand, a
// finger sliding to and fro shows how to steer (no blank gap on the card).
TEST_F(RunnerPlaythrough, TheStartPanelShowsHowToSteer) {
  game->RunFrames(2);
  EXPECT_TRUE(Shown("StartPanel"));
  SceneObject* hint = Object("StartDragHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->ActiveInHierarchy());
  EXPECT_FALSE(Shown("StartHint"));
  EXPECT_FALSE(Shown("TutorialHand"));
  const float x0 = Object("StartDragHintFinger")->GetTransform().LocalPosition().x;
  game->RunSeconds(0.5f);
  EXPECT_GT(std::abs(Object("StartDragHintFinger")->GetTransform().LocalPosition().x - x0), 50.0f)
      << "the finger slides";
}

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

  // The bar filled through every stage, the clothes changing at each.
  EXPECT_EQ(stages, (std::vector<Status>{Status::Level1, Status::Level2, Status::Level3, Status::Level4}));
  EXPECT_EQ(wornAtStage, (std::vector<std::string>{"Tee Flared Skirt", "Flared Skirt Jacket",
                                                   "Flared Skirt Jacket Crown Glasses"}));
  EXPECT_GE(course->m_Pickups, 20);
}

// A finger held still in the middle steers straight into the first
// barrier. It knocks the runner back once; the runner then stands against it
// (no more knocks, the score stays) until the finger steers it clear.
TEST_F(RunnerPlaythrough, HoldingIntoABarrierKnocksOnceUntilTheRunnerSteersClear) {
  const Vec2 middle{270, 300};
  game->Input().PressNow(middle.x, middle.y);
  game->RunFrames(2);
  PlayerState* state = PlayerState::Instance.Get();
  ASSERT_NE(state, nullptr);
  SceneObject* runner = game->GetWorld().FindWithTag("Player");
  int knocks = 0;
  bool wasKnocked = false;
  int scoreAfterFirstKnock = 0;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    game->RunFrames(1);
    if (state->m_Knockback && !wasKnocked) {
      ++knocks;
      if (knocks == 1) scoreAfterFirstKnock = Hub().m_Score;
    }
    wasKnocked = state->m_Knockback;
  }
  EXPECT_EQ(knocks, 1) << "held straight into the barrier for 12 s";
  EXPECT_EQ(Hub().m_Score, scoreAfterFirstKnock) << "standing against the barrier costs nothing more";
  EXPECT_FALSE(Shown("GameOverPanel"));
  EXPECT_LT(runner->GetTransform().Position().z, 37.0f) << "the barrier holds the runner";

  // Steering right, past the barrier's end, gets it clear and on its way.
  for (int i = 0; i < 10; ++i)
    game->Input().Move(game->Input().NextFrame() + i, middle.x + 12.0f * (i + 1), middle.y);
  game->RunSeconds(3);
  EXPECT_GT(runner->GetTransform().Position().z, 40.0f) << "the runner got round the barrier";
  EXPECT_EQ(knocks, 1);
}

// After the finish: the clock stopped at the line, the win panel's NEXT
// runs the course again (the runner has no next cup level), and R does too.
TEST_F(RunnerPlaythrough, NextAfterAWinRunsTheCourseAgainWithNoError) {
  WinWithTheBot();
  const std::string clockAtFinish = Object("Countdown")->GetComponent<Text>()->text;
  const unsigned course = game->GetWorld().ActiveScene().id;
  const int scoreAtFinish = Score();
  game->RunSeconds(2);  // the dance
  EXPECT_EQ(Object("Countdown")->GetComponent<Text>()->text, clockAtFinish)
      << "the clock stopped at the finish";
  size_t events = game->AnalyticsEvents().size();
  TapButton("NextButton");
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
  EXPECT_EQ(Active(), "Runner");
  EXPECT_NE(game->GetWorld().ActiveScene().id, course) << "a fresh course";
  ASSERT_EQ(game->AnalyticsEvents().size(), events + 1);
  EXPECT_EQ(game->AnalyticsEvents().back().status, ProgressionStatus::Complete);
  EXPECT_EQ(game->AnalyticsEvents().back().name, "Runner");
  EXPECT_EQ(game->AnalyticsEvents().back().score, scoreAtFinish);
  EXPECT_FALSE(UIManager::s_IsLevelOver);
  EXPECT_TRUE(Shown("StartPanel")) << "the new run waits for its first touch";
  EXPECT_FALSE(Shown("WinPanel"));
  game->RunFrames(2);
  EXPECT_EQ(Score(), 50000) << "the dress-up bar starts again";

  // And the course is won again; R on the win panel runs it anew as well.
  WinWithTheBot(2);
  const unsigned second = game->GetWorld().ActiveScene().id;
  game->Key("R");
  game->RunFrames(3);
  EXPECT_EQ(Active(), "Runner");
  EXPECT_NE(game->GetWorld().ActiveScene().id, second);
  EXPECT_FALSE(Shown("WinPanel"));
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

// At the finish the dance is seen first: the win panel waits below the
// screen, then rises into place, and only then takes NEXT.
TEST_F(RunnerPlaythrough, TheDanceIsSeenBeforeTheWinPanelRisesOverIt) {
  WinWithTheBot();
  auto panelTop = [&] {
    const Vec4 r = Hub().c_EndLevelWin->GetComponent<RectTransform>()->ScreenRect();
    return r.y + r.w;
  };
  for (int i = 0; i < 120; ++i) {  // the first two seconds after the line
    EXPECT_LE(panelTop(), 0.0f) << "the panel covers the dance " << i << " frames after the finish";
    game->RunFrames(1);
  }
  EXPECT_EQ(game->FindComponent<Animator>("Buddy")->CurrentState(), "Dance");
  game->RunSeconds(1.2f);  // 2.4 s of dance, then the rise
  const Vec4 r = Hub().c_EndLevelWin->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(r.y, 0, 0.5f) << "the panel is in its place";
  EXPECT_NEAR(r.w, static_cast<float>(Screen::Height()), 0.5f);
}

// The score falls below zero: GAME OVER. Behind it nothing moves and the
// score stays; its RETRY (and R) runs the course again.
TEST_F(RunnerPlaythrough, GameOverStopsTheRunAndRetryRunsTheCourseAgain) {
  for (const char* retry : {"button", "R"}) {
    SCOPED_TRACE(retry);
    if (std::string(retry) == "R") {
      TearDown();
      SetUp();
    }
    game->Input().PressNow(270, 300);
    game->RunSeconds(2);
    auto* bar = game->FindComponent<FillBar>("Dress-up Bar");
    ASSERT_NE(bar, nullptr);
    bar->UpdateScore(-1e6f);  // as knocks on an empty bar would, one after another
    game->RunFrames(1);
    ASSERT_TRUE(Shown("GameOverPanel"));
    EXPECT_EQ(LevelEndWatch::CurrentResult(), 0) << "the report records the run as lost";
    SceneObject* runner = game->GetWorld().FindWithTag("Player");
    const Vec3 at = runner->GetTransform().Position();
    const int score = Score();
    const std::string clock = Object("Countdown")->GetComponent<Text>()->text;
    game->Input().MoveNow(400, 300);  // the finger still drags behind the panel
    game->RunSeconds(3);
    EXPECT_LT(Distance(runner->GetTransform().Position(), at), 0.3f) << "the runner ran on behind GAME OVER";
    EXPECT_EQ(Score(), score);
    EXPECT_EQ(Object("Countdown")->GetComponent<Text>()->text, clock);
    EXPECT_TRUE(Shown("GameOverPanel"));
    game->Input().ReleaseNow();
    game->RunFrames(2);

    const unsigned course = game->GetWorld().ActiveScene().id;
    size_t events = game->AnalyticsEvents().size();
    if (std::string(retry) == "R") {
      game->Key("R");
      game->RunFrames(3);
    } else {
      TapButton("GameOverRetryButton");
      ASSERT_EQ(game->AnalyticsEvents().size(), events + 1);
      EXPECT_EQ(game->AnalyticsEvents().back().status, ProgressionStatus::Fail);
      EXPECT_EQ(game->AnalyticsEvents().back().name, "Runner");
    }
    EXPECT_EQ(Active(), "Runner");
    EXPECT_NE(game->GetWorld().ActiveScene().id, course);
    EXPECT_FALSE(Shown("GameOverPanel"));
    EXPECT_TRUE(Shown("StartPanel"));
    game->RunFrames(2);
    EXPECT_EQ(Score(), 50000);
    EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
  }
}

// The praise pops up below the clock, never over it.
TEST_F(RunnerPlaythrough, PraiseStaysClearOfTheClock) {
  const Vec4 clock = Object("Countdown")->GetComponent<RectTransform>()->ScreenRect();
  int praises = 0;
  for (SceneObject* o : game->GetWorld().Objects()) {
    if (o->Name().rfind("Praise ", 0) != 0 || !o->GetComponent<RectTransform>()) continue;
    ++praises;
    o->SetActive(true);
    const Vec4 r = o->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_LT(r.y + r.w, clock.y) << o->Name() << " reaches up into the clock";
  }
  EXPECT_EQ(praises, 3);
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

// The bot goes on through the win panel's NEXT, as a player would: three
// courses in a row in one game, each won, with nothing on the error channel.
TEST_F(RunnerPlaythrough, TheRunnerBotPlaysThreeCoursesInARowThroughNext) {
  std::shared_ptr<ScriptedInput> input(std::shared_ptr<ScriptedInput>{}, &game->Input());
  RunnerBot bot(input, 1, 3);
  std::vector<unsigned> courses;
  ASSERT_TRUE(game->RunUntil(
      [&] {
        bot.AfterFrame();
        const unsigned id = game->GetWorld().ActiveScene().id;
        if (courses.empty() || courses.back() != id) courses.push_back(id);
        return bot.Done();
      },
      3 * kCourseFrameLimit));
  ASSERT_EQ(bot.Results().size(), 3u);
  for (const BotResult& r : bot.Results()) {
    EXPECT_TRUE(r.won);
    EXPECT_GT(r.count, 15);
  }
  EXPECT_EQ(courses.size(), 3u) << "each NEXT loads the course anew";
  EXPECT_EQ(Active(), "Runner");
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

}  // namespace
}  // namespace pf
