// Playthroughs on the game's own assets: the boot, the bots through the real
// input path, the end-panel buttons and the stored level, headless on the
// fixed clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>

#include "app/autoplay.h"
#include "app/level_end_watch.h"
#include "board/board_motion.h"
#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/render/camera.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "core/time.h"
#include "core/ui/ui.h"
#include "engine/assets/asset_database.h"
#include "engine/input/scripted_input.h"
#include "flow/event_manager.h"
#include "flow/level_intro.h"
#include "flow/ui_manager.h"
#include "harness/shipped_assets.h"
#include "harness/test_game.h"
#include "services/object_pool.h"
#include "shooter/controller.h"
#include "stars/best_stars_display.h"
#include "stars/level_stars.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// Far more than a level takes (six shots, the fall, the settle): only a stuck
// level gets there.
constexpr int kLevelFrameLimit = 60 * 60;

using test::ResetClassState;

std::optional<AnalyticsEvent> FindEvent(const std::vector<AnalyticsEvent>& events, ProgressionStatus status,
                                        const std::string& name) {
  for (const AnalyticsEvent& e : events)
    if (e.status == status && e.name == name) return e;
  return std::nullopt;
}

class Playthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ShippedLevelsExist());
    ResetClassState();
    std::random_device rd;
    for (int i = 0; i < 100 && m_DataDir.empty(); ++i) {
      fs::path p = fs::temp_directory_path() / ("pearlfall-playthrough-" + std::to_string(rd()));
      if (fs::create_directory(p)) m_DataDir = p.string();
    }
    ASSERT_FALSE(m_DataDir.empty());
    Restart();
  }
  void TearDown() override {
    game.reset();
    ResetClassState();
    std::error_code ec;
    if (!m_DataDir.empty()) fs::remove_all(m_DataDir, ec);
  }

  // A new run of the game on the same data folder (nothing booted yet).
  void Restart(uint64_t seed = 1) {
    game.reset();
    ResetClassState();
    test::TestGameOptions options;
    options.dataDir = m_DataDir;
    options.seed = seed;
    game = std::make_unique<test::TestGame>(options);
    ASSERT_TRUE(game->LoadErrors().empty()) << game->LoadErrors().front();
  }

  // Loads the boot scene and runs until the level scene it asks for is up.
  void Boot() {
    ASSERT_TRUE(game->LoadScene("Scene0")) << (game->LoadErrors().empty() ? "" : game->LoadErrors().front());
    ASSERT_TRUE(game->RunUntil([&] { return ActiveScene() != "Scene0"; }, 10))
        << "the boot scene loads no level";
  }

  const std::string& ActiveScene() { return game->GetWorld().ActiveScene().name; }

  // The bot plays the level on screen until its press of an end-panel button
  // has loaded the next scene.
  // `afterFrame` looks at every frame of the level.
  BotResult Play(BotKind kind, const std::function<void()>& afterFrame = {}) {
    // The bot shares the game's scripted input; the game owns it.
    std::shared_ptr<ScriptedInput> input(std::shared_ptr<ScriptedInput>{}, &game->Input());
    AutoplayBot bot(kind, input);
    bool done = game->RunUntil(
        [&] {
          if (afterFrame) afterFrame();
          bot.AfterFrame();
          return bot.Done();
        },
        kLevelFrameLimit);
    EXPECT_TRUE(done) << "the bot did not get through " << bot.Result().scene;
    return bot.Result();
  }

  UIManager& Hub() {
    SceneObject* root = game->GetWorld().FindWithTag("Canvas");
    UIManager* hub = root ? root->GetComponent<UIManager>() : nullptr;
    if (!hub) throw std::runtime_error("no game root with a hub");
    return *hub;
  }

  // Clicks the button of a shown panel the way a finger would.
  void ClickButtonOf(SceneObject* panel) {
    ASSERT_TRUE(panel && panel->ActiveInHierarchy());
    Button* button = panel->GetComponentInChildren<Button>();
    ASSERT_NE(button, nullptr);
    Vec4 r = button->Owner().GetComponent<RectTransform>()->ScreenRect();
    game->Tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
    game->RunFrames(3);
  }

  std::string m_DataDir;
  std::unique_ptr<test::TestGame> game;
};

TEST_F(Playthrough, ACleanDataFolderBootsIntoLevelOne) {
  ASSERT_TRUE(game->LoadScene("Scene0"));
  EXPECT_EQ(ActiveScene(), "Scene0");
  game->RunUntil([&] { return ActiveScene() != "Scene0"; }, 10);
  EXPECT_EQ(ActiveScene(), "Scene1");
  ASSERT_FALSE(game->AnalyticsEvents().empty());
  const AnalyticsEvent& first = game->AnalyticsEvents().front();
  EXPECT_EQ(first.status, ProgressionStatus::Start);
  EXPECT_EQ(first.name, "Level 1");
  EXPECT_FALSE(first.score.has_value());
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 1);
  EXPECT_TRUE(UIManager::s_IsPaused) << "a new level waits behind the start panel for the first tap";
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

TEST_F(Playthrough, TheAimingBotWinsLevelOneAndTheWinButtonGoesOnToLevelTwo) {
  Boot();
  BotResult r = Play(BotKind::Aim);
  EXPECT_EQ(r.scene, "Scene1");
  EXPECT_TRUE(r.won) << "count " << r.count << " after " << r.shots << " shots";
  EXPECT_GE(r.count, 100);
  EXPECT_GE(r.shots, 1);
  EXPECT_LE(r.shots, 6);

  EXPECT_EQ(ActiveScene(), "Scene2");
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 2);
  auto complete = FindEvent(game->AnalyticsEvents(), ProgressionStatus::Complete, "Scene1");
  ASSERT_TRUE(complete.has_value());
  EXPECT_EQ(complete->score, r.count);
  EXPECT_FALSE(FindEvent(game->AnalyticsEvents(), ProgressionStatus::Fail, "Scene1").has_value());
  const AnalyticsEvent& last = game->AnalyticsEvents().back();
  EXPECT_EQ(last.status, ProgressionStatus::Start);
  EXPECT_EQ(last.name, "Level 2");
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();

  // The next run on the same data folder starts where the player got to.
  Restart();
  Boot();
  EXPECT_EQ(ActiveScene(), "Scene2");
  ASSERT_FALSE(game->AnalyticsEvents().empty());
  EXPECT_EQ(game->AnalyticsEvents().front().name, "Level 2");
}

TEST_F(Playthrough, TheSkyBotLosesLevelOneAndRetryPlaysItAgain) {
  Boot();
  unsigned firstLoad = game->GetWorld().ActiveScene().id;
  size_t eventsBefore = game->AnalyticsEvents().size();
  BotResult r = Play(BotKind::Sky);
  EXPECT_EQ(r.scene, "Scene1");
  EXPECT_FALSE(r.won) << "count " << r.count;
  EXPECT_LT(r.count, 100);
  EXPECT_EQ(r.shots, 6) << "every tap at the sky spends a shot";

  EXPECT_EQ(ActiveScene(), "Scene1");
  EXPECT_NE(game->GetWorld().ActiveScene().id, firstLoad) << "the level scene is loaded again";
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 1);
  const auto& events = game->AnalyticsEvents();
  ASSERT_EQ(events.size(), eventsBefore + 1) << "a retry sends Fail and no Start";
  EXPECT_EQ(events.back().status, ProgressionStatus::Fail);
  EXPECT_EQ(events.back().name, "Scene1");
  EXPECT_EQ(events.back().score, r.count);
  EXPECT_TRUE(UIManager::s_IsPaused) << "the retried level waits for its first tap again";
  EXPECT_FALSE(UIManager::s_IsLevelOver);
}

// What the start panel and the HUD tell a player of level 3: the level's
// number in both places, a hint that says taps fire (not "hold"), and no
// empty score box in a mode that does not score.
TEST_F(Playthrough, TheStartPanelAndTheHudTellTheLevelAndHowToShoot) {
  KeyValueStore::SetInt("levelKey", 3);
  KeyValueStore::Flush();
  Boot();
  game->RunFrames(2);
  SceneObject* start = Hub().c_StartTutorial.Get();
  ASSERT_TRUE(start && start->ActiveInHierarchy());
  std::string panelText;
  std::vector<SceneObject*> stack{start};
  int iconParts = 0;
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->ActiveInHierarchy()) continue;  // what the player reads
    if (Text* t = o->GetComponent<Text>()) panelText += t->text + "\n";
    if (o->GetTransform().IsChildOf(game->Find("StartHint")->GetTransform()) && o->GetComponent<Image>())
      ++iconParts;
    for (Transform* child : o->GetTransform().Children()) stack.push_back(&child->Owner());
  }
  EXPECT_NE(panelText.find("LEVEL 3"), std::string::npos) << panelText;
  EXPECT_NE(panelText.find("tap"), std::string::npos) << panelText;
  EXPECT_EQ(panelText.find("HOLD"), std::string::npos) << panelText;
  EXPECT_GE(iconParts, 3) << "the start panel's icon is drawn from several shapes, not one plain disc";
  ASSERT_NE(game->Find("LevelText"), nullptr);
  EXPECT_EQ(game->Find("LevelText")->GetComponent<Text>()->text, "3");
  EXPECT_FALSE(Hub().c_ScoreImage->Owner().ActiveInHierarchy()) << "nothing scores in this mode";
}

struct FirstTapCase {
  const char* what;
  const char* where;  // "PLAY": the start panel's button; "board": the middle of the screen
  int shotsLeft;
};

// The first tap of a level: on PLAY it only starts the level, so the six
// shots are all still there when the player aims; anywhere else ("TAP A
// CUP!") it puts the panel away and fires. The HUD's badges hold no shot.
TEST_F(Playthrough, PlayStartsTheLevelWithSixShotsAndATapElsewhereFires) {
  const FirstTapCase cases[] = {
      {"a press on PLAY", "PLAY", 6},
      {"a press on the board", "board", 5},
      {"a press on the SHOTS badge", "ShotBadge", 6},
  };
  for (const FirstTapCase& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Boot();
    game->RunFrames(2);
    ASSERT_TRUE(Hub().c_StartTutorial->ActiveInHierarchy());
    Vec2 at{static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.55f};
    if (std::string(c.where) != "board") {
      SceneObject* target =
          std::string(c.where) == "PLAY" ? game->Find("PlayButtonObj") : game->Find(c.where);
      ASSERT_NE(target, nullptr);
      Vec4 r = target->GetComponent<RectTransform>()->ScreenRect();
      at = {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
    }
    game->Tap(at);
    game->RunFrames(130);
    EXPECT_FALSE(UIManager::s_IsPaused) << "the first tap starts the level wherever it lands";
    EXPECT_FALSE(Hub().c_StartTutorial->ActiveSelf());
    Controller* shooter = game->GetWorld().FindWithTag("Controller")->GetComponent<Controller>();
    EXPECT_EQ(shooter->GetShotCount(), c.shotsLeft);
    EXPECT_EQ(game->Find("ShotText")->GetComponent<AnimatedText>()->CurrentText(),
              std::to_string(c.shotsLeft));
    EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
  }
}

// The other modes are reached from the game: the row under the start card
// opens the runner course and the street, and CUPS comes back to the level
// the store holds, never lower.
TEST_F(Playthrough, TheModeRowLeadsToTheRunnerAndTheStreetAndBackToTheStoredLevel) {
  KeyValueStore::SetInt("levelKey", 3);
  KeyValueStore::Flush();
  Boot();
  game->RunFrames(2);
  auto shownModes = [&] {
    std::string shown;
    SceneObject* row = game->Find("ModeChoiceRow");
    if (!row || !row->ActiveInHierarchy()) return shown;
    for (Transform* child : row->GetTransform().Children())
      if (child->Owner().ActiveInHierarchy()) shown += (shown.empty() ? "" : " ") + child->Owner().Name();
    return shown;
  };
  auto tapMode = [&](const char* name) {
    SceneObject* b = game->Find(name);
    ASSERT_TRUE(b && b->ActiveInHierarchy()) << name;
    const Vec4 r = b->GetComponent<RectTransform>()->ScreenRect();
    game->Tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
    game->RunFrames(4);
  };
  struct Step {
    const char* tap;    // the mode button tapped (null: none, the first scene)
    const char* scene;  // where it leads
    const char* modes;  // the row there
  };
  const Step steps[] = {
      {nullptr, "Scene3", "ModeRun ModeStorm ModeStreet"},
      {"ModeRun", "Runner", "ModeCups ModeStorm ModeStreet"},
      {"ModeStreet", "Street", "ModeCups ModeRun ModeStorm"},
      {"ModeRun", "Runner", "ModeCups ModeStorm ModeStreet"},
      {"ModeCups", "Scene3", "ModeRun ModeStorm ModeStreet"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.scene);
    if (step.tap) tapMode(step.tap);
    EXPECT_EQ(ActiveScene(), step.scene);
    EXPECT_EQ(shownModes(), step.modes);
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 3) << "the level reached stays as it was";
    EXPECT_FALSE(Hub().c_Loading->ActiveSelf());
  }
  EXPECT_EQ(game->AnalyticsEvents().back().status, ProgressionStatus::Start);
  EXPECT_EQ(game->AnalyticsEvents().back().name, "Level 3");
  EXPECT_TRUE(game->Find("StartHint")) << "the cup icon is back on the start card";
  EXPECT_FALSE(game->Find("StartDragHint")) << "the runner's drag hint went with the runner";

  // A press on RUN that slides off before it is let go is only the first
  // tap: the level starts, with all its shots, and the row goes away.
  SceneObject* run = game->Find("ModeRun");
  const Vec4 r = run->GetComponent<RectTransform>()->ScreenRect();
  game->PointerDown({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
  game->RunFrames(2);
  EXPECT_TRUE(game->Find("ModeChoiceRow")) << "the row stays while the press is held";
  game->PointerMove({r.x + r.z * 0.5f, r.y + r.w * 3});
  game->RunFrames(2);
  game->PointerUp();
  game->RunFrames(3);
  EXPECT_EQ(ActiveScene(), "Scene3");
  EXPECT_FALSE(UIManager::s_IsPaused);
  EXPECT_EQ(shownModes(), "");
  EXPECT_EQ(game->GetWorld().FindWithTag("Controller")->GetComponent<Controller>()->GetShotCount(), 6);
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

// A level called lost while its shot is still on its way: the lose panel
// waits for the board to settle, then comes about a second later; the late
// win, had it come meanwhile, would have found no lose panel to replace.
TEST_F(Playthrough, TheLosePanelWaitsForTheSettledBoard) {
  Boot();
  game->Tap({540, 1700});
  game->RunFrames(1);
  Hub().EndLevel(false);
  BoardMotion board;
  double settledAt = -1;
  ASSERT_TRUE(game->RunUntil(
      [&] {
        bool moving = board.Moving(game->GetWorld());
        if (moving) {
          EXPECT_FALSE(LevelEndWatch::LosePanelVisible()) << "the lose panel came on a moving board";
          settledAt = -1;
        } else if (settledAt < 0) {
          settledAt = Time::GameTime();
        }
        return LevelEndWatch::LosePanelVisible();
      },
      60 * 10));
  ASSERT_GE(settledAt, 0);
  EXPECT_GE(Time::GameTime() - settledAt, 0.9);
  EXPECT_LE(Time::GameTime() - settledAt, 1.5);
  EXPECT_FALSE(Hub().c_EndLevelWin->ActiveSelf());

  // A win now (the count reaching the target) replaces the loss at once.
  Hub().EndLevel(true);
  EXPECT_FALSE(Hub().c_EndLevelLose->ActiveSelf());
  EXPECT_TRUE(Hub().c_EndLevelWin->ActiveSelf()) << "the board has settled: the win shows at once";
}

// A lost level shows its panel in the end; its RETRY takes no click, and no
// press, until the panel has come fully in.
TEST_F(Playthrough, RetryTakesNoClickBeforeTheLosePanelIsIn) {
  Boot();
  game->Tap({540, 1700});
  game->RunFrames(5);
  unsigned level = game->GetWorld().ActiveScene().id;
  Hub().EndLevel(false);
  SceneObject* lose = Hub().c_EndLevelLose.Get();
  ASSERT_TRUE(game->RunUntil([] { return LevelEndWatch::LosePanelVisible(); }, 60 * 10));
  Button* retry = lose->GetComponentInChildren<Button>();
  ASSERT_NE(retry, nullptr);
  RectTransform* retryRect = retry->Owner().GetComponent<RectTransform>();

  // Sliding in: a click reaches the button's handlers and is turned away.
  retry->Click();
  game->RunFrames(2);
  EXPECT_EQ(game->GetWorld().ActiveScene().id, level);
  EXPECT_FALSE(FindEvent(game->AnalyticsEvents(), ProgressionStatus::Fail, "Scene1").has_value());

  // A finger put down on the moving button and lifted once it is in: no click.
  Vec4 r = retryRect->ScreenRect();
  game->PointerDown({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
  game->RunFrames(60);
  r = retryRect->ScreenRect();
  game->PointerMove({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
  game->RunFrames(1);
  game->PointerUp();
  game->RunFrames(3);
  EXPECT_EQ(game->GetWorld().ActiveScene().id, level);
  EXPECT_FALSE(FindEvent(game->AnalyticsEvents(), ProgressionStatus::Fail, "Scene1").has_value());

  // Fully in: a tap retries.
  ClickButtonOf(lose);
  EXPECT_NE(game->GetWorld().ActiveScene().id, level);
  EXPECT_EQ(ActiveScene(), "Scene1");
  EXPECT_TRUE(FindEvent(game->AnalyticsEvents(), ProgressionStatus::Fail, "Scene1").has_value());
}

TEST_F(Playthrough, WinningLevelTwelveStartsLevelThirteenInSceneOne) {
  KeyValueStore::SetInt("levelKey", 12);
  KeyValueStore::Flush();
  Boot();
  ASSERT_EQ(ActiveScene(), "Scene12");
  EXPECT_EQ(game->AnalyticsEvents().front().name, "Level 12");
  game->Tap({540, 1700});  // the first tap starts the level
  game->RunFrames(5);
  Hub().EndLevel(true);  // the level is won however it ends
  // The win panel shows once the board has settled (the count is short of
  // the target), then comes in.
  ASSERT_TRUE(game->RunUntil([&] { return Hub().c_EndLevelWin->ActiveInHierarchy(); }, 60 * 10));
  game->RunFrames(60);
  ClickButtonOf(Hub().c_EndLevelWin.Get());

  EXPECT_EQ(ActiveScene(), "Scene1");
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 13);
  ASSERT_TRUE(FindEvent(game->AnalyticsEvents(), ProgressionStatus::Complete, "Scene12").has_value());
  EXPECT_EQ(game->AnalyticsEvents().back().status, ProgressionStatus::Start);
  EXPECT_EQ(game->AnalyticsEvents().back().name, "Level 13");
}

// Every shipped level: its scene compiles with every template it uses, it
// boots from the store, and the aiming bot wins it on the fixed seed
// through the real input path, with nothing on the error channel.
class LevelPlaythrough : public Playthrough, public ::testing::WithParamInterface<int> {};

TEST_P(LevelPlaythrough, ValidatesLoadsAndTheAimingBotWinsIt) {
  const int level = GetParam();
  const std::string scene = "Scene" + std::to_string(level);
  AssetErrors errors;
  EXPECT_NE(game->Assets().GetScene(scene, errors), nullptr);
  for (const AssetError& e : errors) ADD_FAILURE() << e.Text();

  KeyValueStore::SetInt("levelKey", level);
  KeyValueStore::Flush();
  Boot();
  ASSERT_EQ(ActiveScene(), scene);
  BotResult r = Play(BotKind::Aim);
  EXPECT_EQ(r.scene, scene);
  EXPECT_TRUE(r.won) << "count " << r.count << " of " << r.target << " after " << r.shots << " shots";
  EXPECT_GE(static_cast<float>(r.count), r.target);
  EXPECT_EQ(ActiveScene(), "Scene" + std::to_string(level % 12 + 1)) << "the win button goes on";
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), level + 1);
  EXPECT_GE(r.stars, 1) << "a won level earns at least one star";
  EXPECT_EQ(LevelStars::BestFor(level), r.stars) << "and the store keeps them";
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlaythrough, ::testing::Range(1, 13),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A whole cycle as a player plays it: from a clean data folder, twelve wins
// in a row through the end-panel button, then the thirteenth level starts in
// the first scene, and a restart boots into it.
TEST_F(Playthrough, TwelveWinsInARowFromACleanFolderGoOnToLevelThirteen) {
  Boot();
  for (int level = 1; level <= 12; ++level) {
    ASSERT_EQ(ActiveScene(), "Scene" + std::to_string(level));
    BotResult r = Play(BotKind::Aim);
    ASSERT_TRUE(r.won) << "level " << level << ": count " << r.count << " after " << r.shots << " shots";
  }
  EXPECT_EQ(ActiveScene(), "Scene1");
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 13);
  ASSERT_FALSE(game->AnalyticsEvents().empty());
  EXPECT_EQ(game->AnalyticsEvents().back().status, ProgressionStatus::Start);
  EXPECT_EQ(game->AnalyticsEvents().back().name, "Level 13");
  for (int level = 1; level <= 12; ++level)
    EXPECT_TRUE(
        FindEvent(game->AnalyticsEvents(), ProgressionStatus::Complete, "Scene" + std::to_string(level)))
        << "level " << level;
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();

  Restart();
  Boot();
  EXPECT_EQ(ActiveScene(), "Scene1");
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 13);
  ASSERT_FALSE(game->AnalyticsEvents().empty());
  EXPECT_EQ(game->AnalyticsEvents().front().name, "Level 13");
}

// The start panel of each level: the tutorial hand on the first two only,
// and each level's own line (the first level's the panel's own text).
TEST_F(Playthrough, TheHandShowsOnTheFirstTwoLevelsAndEachLevelHasItsOwnLine) {
  std::vector<std::string> lines;
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Restart();
    KeyValueStore::SetInt("levelKey", level);
    KeyValueStore::Flush();
    Boot();
    game->RunFrames(2);
    SceneObject* hand = game->Find("TutorialHand");
    EXPECT_EQ(hand != nullptr && hand->ActiveInHierarchy(), level <= 2);
    SceneObject* body = game->Find("StartBody");
    ASSERT_NE(body, nullptr);
    const std::string shown = body->GetComponent<Text>()->text;
    const LevelIntro* intro = LevelIntro::Current();
    ASSERT_NE(intro, nullptr);
    if (!intro->c_Hint.empty()) {
      EXPECT_EQ(shown, intro->c_Hint);
    }
    EXPECT_EQ(std::find(lines.begin(), lines.end(), shown), lines.end())
        << "repeats an earlier level: " << shown;
    lines.push_back(shown);
  }
}

// A won level keeps its stars in the store, and the next time the level
// comes round its start panel shows them.
TEST_F(Playthrough, AWonLevelsStarsAreKeptAndShownOnItsStartPanel) {
  Boot();
  BotResult r = Play(BotKind::Aim);
  ASSERT_TRUE(r.won);
  ASSERT_GE(r.stars, 1);
  EXPECT_EQ(KeyValueStore::GetInt("starsKey1"), r.stars);
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 2) << "the level key goes on as before";

  KeyValueStore::SetInt("levelKey", 13);  // the cycle comes back to the first layout
  KeyValueStore::Flush();
  Restart();
  Boot();
  ASSERT_EQ(ActiveScene(), "Scene1");
  game->RunFrames(2);
  SceneObject* best = game->Find("StartBest");
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->GetComponent<BestStarsDisplay>()->ShownBest(), r.stars);
}

// The splitter under a funnel parts the stream: no pearl may come to rest
// on its ridge (a pearl lying there would count as on its way for the rest
// of the level). Every level with a splitter, three seeds each, the aiming
// bot playing.
TEST_F(Playthrough, NoPearlRestsOnASplittersRidge) {
  constexpr int kMostFrames = 5 * 60;  // five seconds
  for (int level : {1, 3, 4, 7}) {
    for (uint64_t seed : {1, 2, 3}) {
      SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
      Restart(seed);
      KeyValueStore::SetInt("levelKey", level);
      KeyValueStore::Flush();
      Boot();
      SceneObject* splitter = game->Find("Splitter");
      const PolygonCollider2D* roof = splitter->GetComponent<PolygonCollider2D>();
      ASSERT_TRUE(roof && !roof->points.empty());
      Vec2 ridge = roof->points.front();
      for (Vec2 p : roof->points)
        if (p.y > ridge.y) ridge = p;
      const Vec3 at = splitter->GetTransform().TransformPoint({ridge.x, ridge.y, 0});
      std::unordered_map<const SceneObject*, int> onRidge;
      int longest = 0;
      std::vector<SceneObject*> pearls;
      BotResult r = Play(BotKind::Aim, [&] {
        game->GetWorld().FindAllWithTag("2D_Boba", pearls);
        std::unordered_map<const SceneObject*, int> still;
        for (SceneObject* o : pearls) {
          const Vec3 p = o->GetTransform().Position();
          if (std::hypot(p.x - at.x, p.y - at.y) > 0.4f) continue;
          auto it = onRidge.find(o);
          int frames = (it == onRidge.end() ? 0 : it->second) + 1;
          still[o] = frames;
          longest = std::max(longest, frames);
        }
        onRidge.swap(still);
      });
      EXPECT_TRUE(r.won);
      EXPECT_LT(longest, kMostFrames) << "a pearl lay on the ridge for " << longest << " frames";
    }
  }
}

}  // namespace
}  // namespace pf
