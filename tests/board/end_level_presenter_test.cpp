// When the hub shows the outcome of an ended level, as its presenter says:
// the win when the count reaches the target or on the settled board, the
// loss a second after the board has settled, nothing before a win that then
// arrives, and at the latest after the longest wait.
#include "board/end_level_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_test_assets.h"
#include "board/collector.h"
#include "core/physics/physics2d.h"
#include "core/time.h"

namespace pf::test {
namespace {

// The game root with a presenter beside its hub.
nlohmann::json RootWithPresenter() {
  GameRootOptions o = BoardRootOptions();
  o.extraComponents.push_back({{"type", "EndLevelPresenter"}});
  return GameRootJson(o);
}

// A board reduced to what the end needs: the collector with its displays,
// the shooter it asks, and one pearl gliding sideways, far from everything,
// until the test stops it.
std::string BoardScene(bool withCollector) {
  std::vector<std::string> objects = {
      kBoardCameraJson,
      kCountDisplayJson,
      kShooterJson,
      kMiddleOverflowJson,
      R"({"name": "Pearl", "tag": "2D_Boba", "position": [-60, 30, 0], "components": [
          {"type": "Rigidbody2D", "gravityScale": 0, "initialVelocity": [3, 0]},
          {"type": "CircleCollider2D", "radius": 0.1}]})",
  };
  if (withCollector) objects.push_back(kCollectorJson);
  return Level(RootWithPresenter(), objects);
}

class EndLevelPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetClassState(); }
  void TearDown() override { ResetClassState(); }

  void Load(bool withCollector = true) {
    game = std::make_unique<TestGame>(assets.Options());
    ASSERT_TRUE(game->LoadSceneJson(BoardScene(withCollector)))
        << ::testing::PrintToString(game->LoadErrors());
    StartLevel(*game);
    game->RunFrames(2);
  }
  UIManager& hub() { return Hub(*game); }
  bool WinShown() { return hub().c_EndLevelWin->ActiveSelf(); }
  bool LoseShown() { return hub().c_EndLevelLose->ActiveSelf(); }
  Collector& collector() { return *game->FindComponent<Collector>("Collector"); }
  void StopPearl() { game->FindComponent<Rigidbody2D>("Pearl")->SetVelocity({0, 0}); }

  BoardAssets assets;
  std::unique_ptr<TestGame> game;
};

TEST_F(EndLevelPresenterTest, EachOutcomeShowsAtItsMoment) {
  constexpr double kNever = -1;
  struct Case {
    const char* name;
    bool win;            // what EndLevel is called with
    int count;           // the collector's count then
    double stopPearlAt;  // seconds after the end the board settles
    double targetAt;     // seconds after the end the count reaches 100 (a late win calls EndLevel(true))
    bool expectWin;      // the panel that shows
    double shownFrom, shownBy;  // seconds after the end
  };
  const Case cases[] = {
      {"count at the target: the win at once", true, 100, kNever, kNever, true, 0, 0},
      {"the estimate's win below the target: on the settled board", true, 10, 1.0, kNever, true, 1.15, 1.3},
      {"the estimate's win: the count crossing the target comes first", true, 10, kNever, 0.5, true, 0.5,
       0.55},
      {"a loss: a second after the board has settled", false, 10, 1.0, kNever, false, 1.95, 2.1},
      {"a loss the late win replaces: no lose panel before it", false, 10, 3.0, 2.5, true, 2.5, 2.55},
      {"a board that never settles: at the latest after the longest wait", false, 10, kNever, kNever, false,
       8.0, 8.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load();
    collector().m_Counter = c.count;
    hub().EndLevel(c.win);
    const double end = Time::GameTime();
    double winAt = WinShown() ? 0 : -1, loseAt = LoseShown() ? 0 : -1;
    bool stopped = false, reached = false;
    while (Time::GameTime() - end < 9) {
      double t = Time::GameTime() - end;
      if (!stopped && c.stopPearlAt >= 0 && t >= c.stopPearlAt) {
        StopPearl();
        stopped = true;
      }
      if (!reached && c.targetAt >= 0 && t >= c.targetAt) {
        collector().m_Counter = 100;
        hub().EndLevel(true);  // what the collector does when a pearl brings the count up
        reached = true;
      }
      if (winAt < 0 && WinShown()) winAt = t;
      if (loseAt < 0 && LoseShown()) loseAt = t;
      game->RunFrames(1);
    }
    double shownAt = c.expectWin ? winAt : loseAt;
    EXPECT_GE(shownAt, c.shownFrom - 1e-6);
    EXPECT_LE(shownAt, c.shownBy + 1e-6);
    if (c.expectWin)
      EXPECT_LT(loseAt, 0) << "the lose panel showed at " << loseAt << " s before a win";
    else
      EXPECT_LT(winAt, 0);
    EXPECT_TRUE(UIManager::s_IsLevelOver) << "the level is over at once, whatever the panels wait for";
  }
}

TEST_F(EndLevelPresenterTest, WithoutABoardTheOutcomeShowsAtOnce) {
  Load(/*withCollector=*/false);
  hub().EndLevel(false);
  EXPECT_TRUE(LoseShown()) << "no collector: nothing on a board to wait for";
  hub().EndLevel(true);
  EXPECT_TRUE(WinShown());
  EXPECT_FALSE(LoseShown());
}

TEST_F(EndLevelPresenterTest, ALevelLoadForgetsTheLastOutcome) {
  Load();
  StopPearl();
  hub().EndLevel(false);
  game->RunSeconds(1.5);
  ASSERT_TRUE(LoseShown());
  // The next level (here the same board again): nothing shows until it ends.
  UIManager::s_IsLevelOver = false;
  hub().OnLoadLevel();
  game->RunSeconds(2);
  EXPECT_FALSE(LoseShown());
  EXPECT_FALSE(WinShown());
  hub().EndLevel(false);
  EXPECT_FALSE(LoseShown()) << "a new end waits for the board again";
}

}  // namespace
}  // namespace pf::test
