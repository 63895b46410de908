// Start and end controls: the play button's first-tap rule, the end-panel
// buttons' analytics report and scene change, the start UI's panels and the
// unpause channel.

#include "board/collector.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "core/ui/ui.h"
#include "flow/flow_fixture.h"
#include "flow/play_again_button.h"
#include "flow/play_button.h"
#include "flow/save.h"
#include "flow/start_level_ui.h"

namespace pf::test {
namespace {

class ControlsTest : public FlowTest {
 protected:
  UIManager& hub() { return RootComponent<UIManager>(); }
  Button& ButtonIn(const char* panel) {
    Transform* t = Child(panel).GetTransform().GetChild(0);
    Button* b = t ? t->Owner().GetComponent<Button>() : nullptr;
    if (!b) throw std::runtime_error(std::string("no button in ") + panel);
    return *b;
  }
  Collector& CurrentCollector() {
    SceneObject* o = FindWithTag("Collector");
    if (!o || !o->GetComponent<Collector>()) throw std::runtime_error("no collector in the level");
    return *o->GetComponent<Collector>();
  }
  // The level's collector counted this many and told the hub (the
  // collector's tests check that it tells).
  void SetCount(int count) {
    CurrentCollector().m_Counter = count;
    hub().m_CollectorCount = count;
  }
  // Boots into the stored level and lets the level's components start.
  void BootAt(int level) {
    RegisterLevelScenes(/*withCollector=*/true);
    KeyValueStore::SetInt("levelKey", level);
    LoadRoot();
    RunFramesLogging(2);
    ASSERT_EQ(ActiveSceneName(), "Scene" + std::to_string(Save::SceneNumberForLevel(level)));
    // The first tap, away from the buttons, starts the level.
    game->Tap({100, 100});
    RunFramesLogging(2);
    ASSERT_FALSE(UIManager::s_IsPaused);
  }
  // Ends the level and lets the end panel's button start.
  void EndLevelAndShowPanel(bool win) {
    hub().EndLevel(win);
    RunFramesLogging(1);
  }
  void ClickThroughTheScreen() {
    game->Tap(ScreenCentre());
    RunFramesLogging(2);
  }
};

TEST_F(ControlsTest, RetryReportsFailAndReloadsTheSameScene) {
  BootAt(3);
  EndLevelAndShowPanel(false);
  SetCount(42);
  hub().m_Score = 7;
  size_t events = game->AnalyticsEvents().size();
  Ref<SceneObject> oldMarker = game->Find("Level3Marker");
  ASSERT_TRUE(oldMarker);

  ClickThroughTheScreen();

  ASSERT_EQ(game->AnalyticsEvents().size(), events + 1);  // no Start follows
  const AnalyticsEvent& e = game->AnalyticsEvents().back();
  EXPECT_EQ(e.status, ProgressionStatus::Fail);
  EXPECT_EQ(e.name, "Scene3");
  EXPECT_EQ(e.score, 42);  // the collector's count, while the log shows the hub's score
  EXPECT_EQ(ActiveSceneName(), "Scene3");
  EXPECT_FALSE(oldMarker);  // a fresh copy of the scene
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 3);
  EXPECT_FALSE(Child("LoadingPanel").ActiveSelf());
  EXPECT_FALSE(Child("LosePanel").ActiveSelf());
}

struct NextLevelCase {
  int level;
  const char* completeName;  // the scene just played
  const char* startName;     // the next level number
  const char* nextScene;
};

TEST_F(ControlsTest, NextLevelReportsCompleteForTheSceneThenStartsTheNextLevel) {
  // Complete names the scene, Start the level: from level 13 on even the
  // numbers differ.
  const NextLevelCase cases[] = {
      {1, "Scene1", "Level 2", "Scene2"},
      {12, "Scene12", "Level 13", "Scene1"},
      {13, "Scene1", "Level 14", "Scene2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    TearDown();
    SetUp();
    BootAt(c.level);
    EndLevelAndShowPanel(true);
    SetCount(150);
    size_t events = game->AnalyticsEvents().size();

    ClickThroughTheScreen();

    ASSERT_EQ(game->AnalyticsEvents().size(), events + 2);
    const AnalyticsEvent& complete = game->AnalyticsEvents()[events];
    EXPECT_EQ(complete.status, ProgressionStatus::Complete);
    EXPECT_EQ(complete.name, c.completeName);
    EXPECT_EQ(complete.score, 150);
    const AnalyticsEvent& start = game->AnalyticsEvents()[events + 1];
    EXPECT_EQ(start.status, ProgressionStatus::Start);
    EXPECT_EQ(start.name, c.startName);
    EXPECT_FALSE(start.score.has_value());
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), c.level + 1);
    EXPECT_EQ(ActiveSceneName(), c.nextScene);
    // The next level waits behind the start panel again.
    EXPECT_TRUE(UIManager::s_IsPaused);
    EXPECT_FALSE(UIManager::s_IsLevelOver);
    EXPECT_FALSE(Child("WinPanel").ActiveSelf());
  }
}

TEST_F(ControlsTest, LoadingPanelShowsInTheClickBeforeTheSceneChanges) {
  BootAt(2);
  EndLevelAndShowPanel(false);
  ButtonIn("LosePanel").Click();
  EXPECT_TRUE(Child("LoadingPanel").ActiveSelf());
  EXPECT_TRUE(game->GetWorld().HasPendingSceneLoad());
  RunFramesLogging(1);
  EXPECT_FALSE(Child("LoadingPanel").ActiveSelf());
}

TEST_F(ControlsTest, ReportedCountIsTheCollectorOfTheLevelJustPlayed) {
  BootAt(4);
  EndLevelAndShowPanel(false);
  SetCount(9);
  ButtonIn("LosePanel").Click();
  RunFramesLogging(2);  // the level again, with a new collector
  SetCount(5);
  EndLevelAndShowPanel(false);
  ButtonIn("LosePanel").Click();
  EXPECT_EQ(game->AnalyticsEvents().back().status, ProgressionStatus::Fail);
  EXPECT_EQ(game->AnalyticsEvents().back().score, 5);
  EXPECT_TRUE(game->GetWorld().HasPendingSceneLoad());  // the handler ran to its end
}

// A scene without a collector is a mode of its own (the runner course):
// there is no next cup level, so both end buttons play it again, report the
// hub's score (the mode's own) and leave the stored level as it is.
TEST_F(ControlsTest, ASceneWithoutACollectorPlaysItselfAgainFromEitherButton) {
  struct Case {
    const char* panel;
    bool win;
    ProgressionStatus reported;
  };
  for (const Case& c : {Case{"LosePanel", false, ProgressionStatus::Fail},
                        Case{"WinPanel", true, ProgressionStatus::Complete}}) {
    SCOPED_TRACE(c.panel);
    TearDown();
    SetUp();
    BootAt(4);
    Compile("NoCollector", SceneText(json::array({{{"name", "Bare"}}})));
    SceneManager::LoadScene("NoCollector");
    RunFramesLogging(2);
    Ref<SceneObject> bare = game->Find("Bare");
    ASSERT_TRUE(bare);
    EndLevelAndShowPanel(c.win);
    hub().m_Score = 250000;
    size_t events = game->AnalyticsEvents().size();
    size_t errors = game->Errors().size();
    ButtonIn(c.panel).Click();
    EXPECT_EQ(game->Errors().size(), errors) << game->Errors().back();
    EXPECT_TRUE(Child("LoadingPanel").ActiveSelf());
    ASSERT_EQ(game->AnalyticsEvents().size(), events + 1) << "no Start of a cup level follows";
    EXPECT_EQ(game->AnalyticsEvents().back().status, c.reported);
    EXPECT_EQ(game->AnalyticsEvents().back().name, "NoCollector");
    EXPECT_EQ(game->AnalyticsEvents().back().score, 250000);
    RunFramesLogging(2);
    EXPECT_EQ(ActiveSceneName(), "NoCollector");
    EXPECT_FALSE(bare) << "a fresh copy of the scene";
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 4);
    EXPECT_FALSE(Child(c.panel).ActiveSelf());
    EXPECT_TRUE(UIManager::s_IsPaused) << "the scene waits for its first tap again";
    EXPECT_EQ(game->Errors().size(), errors);
  }
}

// --- PlayButton ------------------------------------------------------------

class PlayButtonTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RootOptions o;
    o.levelManager = false;
    LoadRoot(o, "Hub");
    RunFramesLogging(1);
    hub().OnLoadLevel();
    RunFramesLogging(1);  // the start panel's button starts
  }
};

TEST_F(PlayButtonTest, ClickStartsTheLevelOnlyInTheFrameThePointerWentDown) {
  // The hub's own per-frame tap test is switched off so only the button acts.
  hub().SetEnabled(false);
  struct Case {
    const char* name;
    bool pressThisFrame;
    bool unpaused;
  };
  const Case cases[] = {{"pressed this frame", true, true}, {"held from before", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hub().OnLoadLevel();
    game->PointerDown({100, 100});
    RunFramesLogging(1);
    if (!c.pressThisFrame) RunFramesLogging(1);  // still held, no new press
    ButtonIn("StartPanel").Click();
    EXPECT_EQ(UIManager::s_IsPaused, !c.unpaused);
    game->PointerUp();
    RunFramesLogging(1);
  }
}

TEST_F(PlayButtonTest, ScreenClickReachesThePlayButton) {
  // With the hub's own tap test on, the press already starts the level and
  // hides the panel; switched off, the button's click comes through.
  hub().SetEnabled(false);
  std::vector<std::string> clicked;
  auto record = [](void* list, Button& b) {
    static_cast<std::vector<std::string>*>(list)->push_back(b.Owner().Name());
  };
  Button::OnAnyClick.Subscribe(+record, &clicked);
  ClickThroughTheScreen();
  Button::OnAnyClick.Unsubscribe(+record, &clicked);
  EXPECT_EQ(clicked, std::vector<std::string>{"PlayButton"});
  // A click ends with the release, a frame after the press: no start.
  EXPECT_TRUE(UIManager::s_IsPaused);
}

// --- StartLevelUI and EventManager -----------------------------------------

TEST_F(ControlsTest, StartLevelUISwitchesItsPanels) {
  SceneObject& ui = game->MakeObject("StartUI");
  SceneObject& tap = game->MakeObject("TapToStart", &ui);
  SceneObject& countdown = game->MakeObject("Countdown", &ui);
  SceneObject& countText = game->MakeObject("CountText", &ui);
  SceneObject& nameText = game->MakeObject("NameText", &ui);
  auto& start = game->Add<StartLevelUI>(ui);
  start.tapToStartMenu = &tap;
  start.countDownMenu = &countdown;
  start.countDownText = &game->Add<Text>(countText);
  start.nameField = &game->Add<Text>(nameText);
  game->Activate(ui);

  struct Case {
    const char* name;
    void (StartLevelUI::*op)();
    bool tapShown;
    bool countdownShown;
  };
  const Case cases[] = {
      {"countdown", &StartLevelUI::InitCountDownMenu, false, true},
      {"tap to start", &StartLevelUI::InitTapToStartMenu, true, false},
      {"start game", &StartLevelUI::InitStartGame, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tap.SetActive(!c.tapShown);
    countdown.SetActive(!c.countdownShown);
    (start.*c.op)();
    EXPECT_EQ(tap.ActiveSelf(), c.tapShown);
    EXPECT_EQ(countdown.ActiveSelf(), c.countdownShown);
  }
  start.SetCountDownText("3");
  EXPECT_EQ(start.countDownText->text, "3");
  start.nameField->text = "before";
  start.SetNameText("Mo");
  EXPECT_EQ(start.nameField->text, "before");
}

TEST(EventManagerTest, InitUnpauseRaisesOnlyWithSubscribers) {
  EventManager::OnUnpause.Clear();
  EventManager manager;
  int calls = 0;
  EventManager::PauseAction handler = [](void* counter) { ++*static_cast<int*>(counter); };
  manager.InitUnpause();  // nobody listens: nothing happens, nothing fails
  EXPECT_EQ(calls, 0);
  EventManager::OnUnpause.Subscribe(handler, &calls);
  manager.InitUnpause();
  EXPECT_EQ(calls, 1);
  EventManager::OnUnpause.Unsubscribe(handler, &calls);
  manager.InitUnpause();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace pf::test
