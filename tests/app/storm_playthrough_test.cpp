// The pearl storm on the game's own assets: the aiming bot's shot becomes
// thousands of pearls, the pile in the bin rests as it settles (counted once,
// nothing on the error channel), and reloading the board clears the pile
// and lets the pool serve the next storm.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/autoplay.h"
#include "board/pearl_rest.h"
#include "board/collector.h"
#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/scene.h"
#include "engine/input/scripted_input.h"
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
    LoadStorm();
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
  PearlRest& Rest() { return *game->FindComponent<PearlRest>("Overflow Mid"); }
  int ActivePearls() { return game->GetWorld().CountWithTag("2D_Boba"); }

  // The aiming bot plays until the pile has had time to settle.
  BotResult PlayUntilSettled() {
    std::shared_ptr<ScriptedInput> input(std::shared_ptr<ScriptedInput>{}, &game->Input());
    AutoplayBot bot(BotKind::Aim, input);
    int settled = 0;
    game->RunUntil(
        [&] {
          if (!bot.Done()) bot.AfterFrame();
          // Settled: the bot is through or most of the pile rests, for a
          // good while.
          settled = bot.Done() || PileSettled() ? settled + 1 : 0;
          return settled > 8 * 60;
        },
        kStormFrameLimit);
    return bot.Result();
  }
  bool PileSettled() { return Rest().RestingCount() > 0 && Rest().WatchedCount() < 50; }

  std::unique_ptr<test::TestGame> game;
};

TEST_F(StormPlaythrough, TheAimingBotsShotBecomesAStormWhosePileRests) {
  const int poolPearls = ActivePearls();  // the cups' own pearls, before any shot
  BotResult r = PlayUntilSettled();
  EXPECT_TRUE(r.won) << "count " << r.count;
  const Collector& collector = *game->FindComponent<Collector>("Collector");
  EXPECT_GE(collector.m_Counter, 2000) << "a good shot through x5 and x10 makes a storm";
  EXPECT_GT(Rest().RestingCount(), 1000) << "the pile in the bin rests";
  EXPECT_GT(ActivePearls(), poolPearls) << "rested pearls are still pearls in play";
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();

  // A still pile adds nothing to the count: the collector counts a pearl
  // again only when it enters the counting strip again.
  const int counted = collector.m_Counter;
  game->RunFrames(120);
  EXPECT_EQ(collector.m_Counter, counted);
}

TEST_F(StormPlaythrough, AReloadClearsThePileAndThePoolServesTheNextStorm) {
  PlayUntilSettled();
  ASSERT_GT(Rest().RestingCount(), 0);
  const unsigned first = game->GetWorld().ActiveScene().id;
  game->Key("R");  // the developer reload
  ASSERT_TRUE(game->RunUntil([&] { return game->GetWorld().ActiveScene().id != first; }, 30));
  ASSERT_EQ(ActiveScene(), "Storm");
  EXPECT_EQ(Rest().RestingCount(), 0) << "the pile went with the board it lay on";
  EXPECT_EQ(game->FindComponent<Collector>("Collector")->m_Counter, 0);
  BotResult again = PlayUntilSettled();
  EXPECT_TRUE(again.won);
  EXPECT_GE(game->FindComponent<Collector>("Collector")->m_Counter, 2000) << "the pool served a second storm";
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

}  // namespace
}  // namespace pf
