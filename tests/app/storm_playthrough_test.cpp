// The pearl storm on the game's own assets: the aiming bot's shot becomes
// thousands of pearls, the pile in the bin rests as it settles (counted once,
// nothing on the error channel), and reloading the board clears the pile
// and lets the pool serve the next storm.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "board/collector.h"
#include "board/pearl_rest.h"
#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "core/ui/ui.h"
#include "engine/input/scripted_input.h"
#include "flow/ui_manager.h"
#include "harness/shipped_assets.h"
#include "harness/test_game.h"

namespace pf {
namespace {

constexpr int kStormFrameLimit = 60 * 60;

class StormPlaythrough : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ShippedAssetsExist({"scenes/Scene0.json", "scenes/Storm.json"}));
    test::ResetClassState();
    game = std::make_unique<test::TestGame>(test::TestGameOptions{});
    ASSERT_TRUE(game->LoadErrors().empty()) << game->LoadErrors().front();
    // The game root boots into the stored level first, as a player's game does.
    ASSERT_TRUE(game->LoadScene("Scene0"));
    ASSERT_TRUE(game->RunUntil([&] { return ActiveScene() != "Scene0"; }, 10));
  }
  void TearDown() override {
    game.reset();
    test::ResetClassState();
  }

  const std::string& ActiveScene() { return game->GetWorld().ActiveScene().name; }
  void LoadStorm() {
    SceneManager::LoadScene("Storm", LoadSceneMode::Single);
    ASSERT_TRUE(game->RunUntil([&] { return ActiveScene() == "Storm"; }, 10));
  }
  // Taps the middle of a button the way a finger would.
  void Click(const char* name) {
    SceneObject* button = game->Find(name);
    ASSERT_TRUE(button && button->ActiveInHierarchy()) << name << " is not on screen";
    Vec4 r = button->GetComponent<RectTransform>()->ScreenRect();
    game->Tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
    game->RunFrames(3);
  }
  UIManager& Hub() { return *game->GetWorld().FindWithTag("Canvas")->GetComponent<UIManager>(); }
  PearlRest& Rest() { return *game->FindComponent<PearlRest>("Overflow Mid"); }
  int ActivePearls() { return game->GetWorld().CountWithTag("2D_Boba"); }

  // The aiming bot plays until the level is over (it is not let press the
  // win panel's button), then the board runs on until the count stays put
  // and four in five pearls of the bin rest (the cleanup zones' pearls never
  // do).
  void PlayUntilSettled() {
    std::shared_ptr<ScriptedInput> input(std::shared_ptr<ScriptedInput>{}, &game->Input());
    AutoplayBot bot(BotKind::Aim, input);
    ASSERT_TRUE(game->RunUntil(
        [&] {
          bot.AfterFrame();
          return UIManager::s_IsLevelOver;
        },
        kStormFrameLimit))
        << "the storm never ended";
    // Settled: the count has not moved for a second (the storm has poured
    // in whole) and the pile rests.
    int lastCount = -1, sameFor = 0;
    ASSERT_TRUE(game->RunUntil(
        [&] {
          const int count = game->FindComponent<Collector>("Collector")->m_Counter;
          sameFor = count == lastCount ? sameFor + 1 : 0;
          lastCount = count;
          return sameFor >= 60 && Rest().RestingCount() > 4 * std::max(1, Rest().WatchedCount());
        },
        kStormFrameLimit))
        << "the pile never came to rest: " << Rest().RestingCount() << " rest, " << Rest().WatchedCount()
        << " still move";
  }

  std::unique_ptr<test::TestGame> game;
};

// One game: the storm, its pile at rest, then the board reloaded ("R") and
// a second storm from the same pool.
TEST_F(StormPlaythrough, AShotBecomesAStormWhosePileRestsAndAReloadClearsIt) {
  LoadStorm();
  const int cupPearls = ActivePearls();  // the cups' own pearls, before any shot
  PlayUntilSettled();
  const Collector& collector = *game->FindComponent<Collector>("Collector");
  EXPECT_TRUE(collector.IsWin());
  EXPECT_GE(collector.m_Counter, 2000) << "a good shot through x5 and x10 makes a storm";
  EXPECT_GT(ActivePearls(), cupPearls) << "rested pearls are still pearls in play";
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
  // A still pile adds nothing to the count: the collector counts a pearl
  // again only when it enters the counting strip again.
  const int counted = collector.m_Counter;
  game->RunFrames(120);
  EXPECT_EQ(collector.m_Counter, counted);

  const unsigned first = game->GetWorld().ActiveScene().id;
  game->Key("R");  // the developer reload
  ASSERT_TRUE(game->RunUntil([&] { return game->GetWorld().ActiveScene().id != first; }, 30));
  ASSERT_EQ(ActiveScene(), "Storm");
  EXPECT_EQ(Rest().RestingCount(), 0) << "the pile went with the board it lay on";
  EXPECT_EQ(game->FindComponent<Collector>("Collector")->m_Counter, 0);
  PlayUntilSettled();
  EXPECT_GE(game->FindComponent<Collector>("Collector")->m_Counter, 2000) << "the pool served a second storm";
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

// A player reaches the storm from the start panel's row of modes; its win
// panel's NEXT goes back to the level reached, which it does not advance.
TEST_F(StormPlaythrough, TheStormIsAModeOfTheStartPanelAndItsNextGoesBackToTheStoredLevel) {
  KeyValueStore::SetInt("levelKey", 3);
  KeyValueStore::Flush();
  SceneManager::LoadScene("Scene0", LoadSceneMode::Single);
  ASSERT_TRUE(game->RunUntil([&] { return ActiveScene() == "Scene3"; }, 20));
  game->RunFrames(5);
  Click("ModeStorm");
  ASSERT_TRUE(game->RunUntil([&] { return ActiveScene() == "Storm"; }, 60));
  PlayUntilSettled();
  ASSERT_TRUE(game->RunUntil([&] { return Hub().c_EndLevelWin->ActiveInHierarchy(); }, 60 * 10));
  game->RunFrames(90);  // the panel comes in
  Click("NextButton");
  ASSERT_TRUE(game->RunUntil([&] { return ActiveScene() != "Storm"; }, 60));
  EXPECT_EQ(ActiveScene(), "Scene3");
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 3) << "a bonus board advances no level";
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

}  // namespace
}  // namespace pf
