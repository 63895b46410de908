// Level timer: formatting, the countdown and its display, pause, the frame
// that crosses zero, restarts, slow motion and the shared running flag.

#include "flow/timer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/time.h"
#include "core/ui/ui.h"
#include "flow/flow_fixture.h"

namespace pf::test {
namespace {

TEST(TimerFormat, ShowsWholeSecondsOfTheTimePlusOne) {
  struct Case {
    float time;
    const char* text;
  };
  const Case cases[] = {
      {44.98f, "0:45"},  // the first counting frame of a countdown
      {44.5f, "0:45"},  {9.2f, "0:10"}, {0.5f, "0:01"}, {-0.01f, "0:00"},  // the frame that crosses zero
      {59.5f, "0:00"},                                                     // the remainder wraps at a minute
  };
  for (const Case& c : cases) EXPECT_EQ(Timer::FormatTime(c.time), c.text) << c.time;
}

class TimerTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    json clockText = {{"id", "clock"},
                      {"name", "Clock"},
                      {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}, {"text", "--"}}}}};
    json canvas = {{"name", "Hud"}, {"components", {{{"type", "Canvas"}}}}, {"children", {clockText}}};
    json first = {{"name", "Timer A"},
                  {"components", {{{"type", "Timer"}, {"c_TimeText", {{"ref", "clock"}}}}}}};
    json second = {{"name", "Timer B"}, {"components", {{{"type", "Timer"}}}}};
    m_Scene = SceneText(json::array({canvas, first, second}));
    LoadTimers();
  }
  // Loads the timers' scene (again, in place of the one loaded).
  void LoadTimers() {
    ASSERT_TRUE(game->LoadSceneJson(m_Scene, "TimerScene")) << game->LoadErrors().front();
    a = game->FindComponent<Timer>("Timer A");
    b = game->FindComponent<Timer>("Timer B");
    clock = game->FindComponent<Text>("Clock");
  }
  std::string m_Scene;
  Timer* a = nullptr;
  Timer* b = nullptr;
  Text* clock = nullptr;
};

TEST_F(TimerTest, IdleUntilStartedThenCountsScaledTimeIntoItsText) {
  game->RunFrames(3);
  EXPECT_FALSE(Timer::m_TimerIsRunning);
  EXPECT_FLOAT_EQ(a->m_TimeRemaining, 45);
  EXPECT_EQ(clock->text, "--");

  a->OnLoadLevel();
  EXPECT_TRUE(Timer::m_TimerIsRunning);
  game->RunFrames(1);
  EXPECT_NEAR(a->m_TimeRemaining, 45 - 1.0f / 60, 1e-4);
  EXPECT_EQ(clock->text, "0:45");
  game->RunSeconds(10);
  EXPECT_NEAR(a->m_TimeRemaining, 45 - 1.0f / 60 - 10, 1e-3);
  EXPECT_EQ(clock->text, "0:35");
  // The running flag is shared, so the other timer counts as well; without a
  // display it only keeps its text.
  EXPECT_EQ(b->DisplayedText(), "0:35");
}

TEST_F(TimerTest, PauseHoldsTheCountAndTheDisplay) {
  a->OnLoadLevel();
  game->RunFrames(1);
  const float left = a->m_TimeRemaining;
  UIManager::s_IsPaused = true;
  clock->text = "marker";
  game->RunSeconds(2);
  EXPECT_FLOAT_EQ(a->m_TimeRemaining, left);
  EXPECT_EQ(clock->text, "marker");  // DisplayTime was not called
  EXPECT_TRUE(Timer::m_TimerIsRunning);
  UIManager::s_IsPaused = false;
  game->RunFrames(1);
  EXPECT_LT(a->m_TimeRemaining, left);
}

// The clock shows the time the level ended on (a runner at the finish).
TEST_F(TimerTest, TheCountStandsStillOnceTheLevelIsOver) {
  a->OnLoadLevel();
  game->RunSeconds(3);
  UIManager::s_IsLevelOver = true;
  const float left = a->m_TimeRemaining;
  const std::string shown = clock->text;
  game->RunSeconds(2);
  EXPECT_FLOAT_EQ(a->m_TimeRemaining, left);
  EXPECT_EQ(clock->text, shown);
  UIManager::s_IsLevelOver = false;
}

// A countdown goes with its scene: the scene loaded again (R) waits for its
// own start, however the shared flag stood.
TEST_F(TimerTest, ASceneLoadedAgainWaitsForItsOwnStart) {
  a->OnLoadLevel();
  game->RunSeconds(2);
  ASSERT_TRUE(Timer::m_TimerIsRunning);
  LoadTimers();  // the same scene, loaded anew
  game->RunSeconds(2);
  EXPECT_FALSE(Timer::m_TimerIsRunning);
  EXPECT_FLOAT_EQ(a->m_TimeRemaining, 45);
  EXPECT_EQ(clock->text, "--");
}

TEST_F(TimerTest, TheFrameCrossingZeroShowsZeroAndTheNextOneStops) {
  a->OnLoadLevel();
  a->m_TimeRemaining = 0.01f;
  game->RunFrames(1);
  EXPECT_LT(a->m_TimeRemaining, 0);
  EXPECT_EQ(clock->text, "0:00");
  EXPECT_TRUE(Timer::m_TimerIsRunning);
  game->RunFrames(1);
  EXPECT_FLOAT_EQ(a->m_TimeRemaining, 0);
  EXPECT_FALSE(Timer::m_TimerIsRunning);
  EXPECT_EQ(clock->text, "0:00");
  // Reaching zero ends nothing else: the level goes on.
  EXPECT_FALSE(UIManager::s_IsLevelOver);
}

TEST_F(TimerTest, StartingAgainRestartsFromTheFullTime) {
  a->OnLoadLevel();
  game->RunSeconds(5);
  a->OnLoadLevel();
  EXPECT_FLOAT_EQ(a->m_TimeRemaining, 45);
  EXPECT_TRUE(Timer::m_TimerIsRunning);
}

TEST_F(TimerTest, SlowMotionSlowsTheCountdown) {
  a->OnLoadLevel();
  Time::SetTimeScale(0.5f);
  game->RunSeconds(2);
  EXPECT_NEAR(a->m_TimeRemaining, 44, 0.02);
}

TEST_F(TimerTest, TheFirstTimerToRunOutStopsTheOtherToo) {
  a->OnLoadLevel();
  b->OnLoadLevel();
  a->m_TimeRemaining = 0.01f;
  game->RunFrames(2);
  EXPECT_FALSE(Timer::m_TimerIsRunning);
  const float bLeft = b->m_TimeRemaining;
  EXPECT_GT(bLeft, 40);
  game->RunSeconds(1);
  EXPECT_FLOAT_EQ(b->m_TimeRemaining, bLeft);
}

}  // namespace
}  // namespace pf::test
