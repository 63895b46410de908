// The game-state hub: level-load reset, the first tap, the end and
// game-over panels, and the score display with its flashes.

#include <climits>

#include "core/ui/ui.h"
#include "flow/flow_fixture.h"
#include "services/utility.h"

namespace pf::test {
namespace {

// The colours are compared for equality, so these must match the ones the hub sets.
const Color kGreen{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};

class UIManagerTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    RootOptions o;
    o.levelManager = false;  // the hub's hooks are called by hand
    LoadRoot(o, "Hub");
    RunFramesLogging(1);
    hub().OnLoadLevel();
  }
  UIManager& hub() { return RootComponent<UIManager>(); }
  bool Shown(const char* panel) { return Child(panel).ActiveSelf(); }
  Color ScoreImageColor() { return Child("ScoreImage").GetComponent<Image>()->color; }
  std::string ScoreText() { return Child("Score").GetComponent<AnimatedText>()->CurrentText(); }
  // A tap in the next frame: the pointer goes down in it.
  void TapFrame() {
    game->Tap({100, 100});
    RunFramesLogging(1);
  }
  void ReleaseFrame() { RunFramesLogging(1); }
};

TEST_F(UIManagerTest, LevelLoadWaitsBehindTheStartPanel) {
  UIManager::s_IsLevelOver = true;
  UIManager::s_IsPaused = false;
  for (const char* p : {"WinPanel", "LosePanel", "GameOverPanel", "LoadingPanel"}) Child(p).SetActive(true);
  Child("ScoreImage").GetComponent<Image>()->color = kRed;
  hub().OnLoadLevel();
  EXPECT_FALSE(UIManager::s_IsLevelOver);
  EXPECT_TRUE(UIManager::s_IsPaused);
  EXPECT_TRUE(hub().levelNotStarted);
  EXPECT_TRUE(Shown("StartPanel"));
  for (const char* p : {"WinPanel", "LosePanel", "GameOverPanel", "LoadingPanel"})
    EXPECT_FALSE(Shown(p)) << p;
  EXPECT_EQ(ScoreImageColor(), kGreen);
}

TEST_F(UIManagerTest, InitStartTutorialWhileLevelIsOverChangesNothing) {
  hub().EndLevel(false);
  hub().InitStartTutorial(false);
  EXPECT_TRUE(UIManager::s_IsPaused);
  EXPECT_TRUE(UIManager::s_IsLevelOver);
  EXPECT_TRUE(hub().levelNotStarted);
  EXPECT_TRUE(Shown("StartPanel"));
  EXPECT_TRUE(Shown("LosePanel"));
}

TEST_F(UIManagerTest, FirstTapUnpausesOnceAndLaterTapsDoNothing) {
  ASSERT_TRUE(UIManager::s_IsPaused);
  RunFramesLogging(2);  // no tap: still waiting
  EXPECT_TRUE(UIManager::s_IsPaused);
  TapFrame();
  EXPECT_FALSE(UIManager::s_IsPaused);
  EXPECT_FALSE(Shown("StartPanel"));
  EXPECT_FALSE(hub().levelNotStarted);
  ReleaseFrame();

  // Whatever pauses the game after the first tap is not undone by tapping.
  hub().InitGameOver();
  EXPECT_TRUE(UIManager::s_IsPaused);
  EXPECT_TRUE(Shown("GameOverPanel"));
  TapFrame();
  ReleaseFrame();
  EXPECT_TRUE(UIManager::s_IsPaused);
  hub().PauseGame(false);
  EXPECT_FALSE(UIManager::s_IsPaused);
  hub().InitGameOver();
  hub().InitStartTutorial(false);
  EXPECT_FALSE(UIManager::s_IsPaused);
  // The next level load waits for a tap again.
  hub().OnLoadLevel();
  TapFrame();
  EXPECT_FALSE(UIManager::s_IsPaused);
}

TEST_F(UIManagerTest, StartWithoutATapKeepsTheFirstTapRuleArmed) {
  // The runner starts a level by unpausing directly; that is not the first
  // tap, so a later pause can still be lifted by one.
  hub().InitStartTutorial(false);
  EXPECT_FALSE(UIManager::s_IsPaused);
  EXPECT_FALSE(Shown("StartPanel"));
  // Only a tap clears this flag, not InitStartTutorial(false), and the flag is what lets the tap
  // below lift the pause.
  EXPECT_TRUE(hub().levelNotStarted);
  hub().PauseGame(true);
  EXPECT_FALSE(Shown("StartPanel"));  // pausing switches no panel
  TapFrame();
  EXPECT_FALSE(UIManager::s_IsPaused);
  EXPECT_FALSE(hub().levelNotStarted);
}

TEST_F(UIManagerTest, HeldPointerWithoutANewPressDoesNotUnpause) {
  // The pointer goes down in the next frame and stays down, so the three frames after the level
  // load see a held pointer but no new press.
  game->PointerDown({100, 100});
  RunFramesLogging(1);
  hub().OnLoadLevel();  // a level starts while the finger is already down
  RunFramesLogging(3);
  EXPECT_TRUE(UIManager::s_IsPaused);
}

TEST_F(UIManagerTest, GameOverIsSkippedWhenInvincible) {
  RootComponent<Utility>().c_Debug_Invincible = true;
  UIManager::s_IsPaused = false;
  hub().InitGameOver();
  EXPECT_FALSE(UIManager::s_IsPaused);
  EXPECT_FALSE(Shown("GameOverPanel"));
}

// `calls` holds the arguments of successive EndLevel calls in one level; `win` and `lose` tell
// which panels show after the last of them.
struct EndCase {
  const char* name;
  std::vector<bool> calls;
  bool win;
  bool lose;
};

TEST_F(UIManagerTest, EndLevelShowsTheEndPanels) {
  const EndCase cases[] = {
      {"win", {true}, true, false},
      {"lose", {false}, false, true},
      {"lose then win", {false, true}, true, false},
      {"win then lose", {true, false}, true, true},
      {"lose twice", {false, false}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hub().OnLoadLevel();
    TapFrame();  // playing
    bool pausedBefore = UIManager::s_IsPaused;
    hub().m_Score = 42;
    for (bool w : c.calls) hub().EndLevel(w);
    EXPECT_TRUE(UIManager::s_IsLevelOver);
    EXPECT_EQ(UIManager::s_IsPaused, pausedBefore);
    EXPECT_EQ(Shown("WinPanel"), c.win);
    EXPECT_EQ(Shown("LosePanel"), c.lose);
    ReleaseFrame();
  }
}

TEST_F(UIManagerTest, LoadingPanelShowsAtOnceAndTheNextLoadHidesIt) {
  hub().EndLevel(true);
  // The panel is checked with no frame in between, so it must be switched on within the call.
  hub().InitLoadingScreen();
  EXPECT_TRUE(Shown("LoadingPanel"));
  EXPECT_TRUE(Shown("WinPanel"));
  hub().OnLoadLevel();
  EXPECT_FALSE(Shown("LoadingPanel"));
  EXPECT_FALSE(Shown("WinPanel"));
}

TEST_F(UIManagerTest, SwitchToWinTouchesOnlyThePanels) {
  hub().EndLevel(false);
  game->Logs().Clear();
  // EndLevel set this flag. It is cleared so that the check below can tell SwitchToWin from
  // EndLevel(true), which would set it again and log.
  UIManager::s_IsLevelOver = false;
  hub().SwitchToWin();
  EXPECT_TRUE(Shown("WinPanel"));
  EXPECT_FALSE(Shown("LosePanel"));
  EXPECT_FALSE(UIManager::s_IsLevelOver);
  EXPECT_TRUE(game->Logs().Lines().empty());
}

TEST(UIManagerFormat, ScoreFormatGroupsDigitsByThrees) {
  // Zero gives an empty text, not "0". The minus sign does not count as a digit, so -999999 has no
  // comma after it, and INT_MIN has no positive int counterpart, so its sign cannot be dropped by
  // negating it as an int.
  const std::pair<int, const char*> cases[] = {
      {0, ""},
      {1, "1"},
      {999, "999"},
      {1000, "1,000"},
      {1234567, "1,234,567"},
      {-5, "-5"},
      {-1234, "-1,234"},
      {1234567890, "1,234,567,890"},
      {INT_MIN, "-2,147,483,648"},
      {-999999, "-999,999"},
  };
  for (const auto& [score, text] : cases) EXPECT_EQ(UIManager::FormatScore(score), text) << score;
}

// The first colour is set at once and the second follows about 0.33 s later.
enum class Flash { None, RedThenGreen, GreenThenRed };

struct ScoreCase {
  int start;
  int count;
  int score;
  const char* text;
  Flash flash;
};

TEST_F(UIManagerTest, UpdateScoreShowsTheScoreAndFlashesOnSignChanges) {
  // A fall that ends at 0 or more flashes red then green, and a rise that ends below 0 flashes
  // green then red. Crossing zero gives no flash: 5 - 10 = -5 and -10 + 15 = 5 leave the colour
  // alone, and so does a rise from 0 or more.
  const ScoreCase cases[] = {
      {0, 1234567, 1234567, "1,234,567", Flash::None},  // a rise while 0 or more
      {5, -5, 0, "", Flash::RedThenGreen},              // reaches exactly 0
      {100, -10, 90, "90", Flash::RedThenGreen},
      {5, -10, -5, "-5", Flash::None},  // a fall that makes it negative
      {-10, 3, -7, "-7", Flash::GreenThenRed},
      {-10, 15, 5, "5", Flash::None},
      {7, 0, 7, "7", Flash::None},  // refresh only
  };
  // Neither red nor green, so a box that was not touched can be told from one that was flashed.
  const Color sentinel{0.2f, 0.3f, 0.4f, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.count));
    hub().ResetScore(c.start);
    Child("ScoreImage").GetComponent<Image>()->color = sentinel;
    // Leftover text proves that UpdateScore writes the display every time, even when it adds 0.
    Child("Score").GetComponent<AnimatedText>()->ShowText("stale");
    hub().UpdateScore(c.count);
    EXPECT_EQ(hub().m_Score, c.score);
    EXPECT_EQ(hub().Score(), c.score);
    EXPECT_EQ(ScoreText(), c.text);
    EXPECT_EQ(Shown("ScoreImage"), *c.text != 0) << "the score box shows only while there is a score to read";
    Color expectedNow = c.flash == Flash::None ? sentinel : (c.flash == Flash::RedThenGreen ? kRed : kGreen);
    Color expectedAfter =
        c.flash == Flash::None ? sentinel : (c.flash == Flash::RedThenGreen ? kGreen : kRed);
    EXPECT_EQ(ScoreImageColor(), expectedNow);
    RunFramesLogging(10);  // 0.17 s: the flash is still on its first colour
    EXPECT_EQ(ScoreImageColor(), expectedNow);
    // 25 frames in all take the flash past its change, which also keeps it from running on into
    // the next case.
    RunFramesLogging(15);  // 0.42 s
    EXPECT_EQ(ScoreImageColor(), expectedAfter);
  }
}

TEST_F(UIManagerTest, UpdateScoreSaturatesInsteadOfWrapping) {
  // Adding 10 here would overflow an int, which is undefined in C++, so the sum has to be held at
  // the limit.
  hub().ResetScore(INT_MAX - 1);
  hub().UpdateScore(10);
  EXPECT_EQ(hub().m_Score, INT_MAX);
  hub().ResetScore(INT_MIN + 1);
  hub().UpdateScore(-10);
  EXPECT_EQ(hub().m_Score, INT_MIN);
}

// The second flash starts 6 frames (0.1 s) after the first. After 24 frames (0.4 s) the first has
// ended at 0.33 s and the second is due at about 0.43 s; after 30 frames (0.5 s) both have ended,
// and the later one decides the colour.
TEST_F(UIManagerTest, OverlappingFlashesEndOnTheLastOnesColour) {
  hub().ResetScore(100);
  hub().UpdateScore(-10);  // red, then green at 0.33 s
  RunFramesLogging(6);
  hub().ResetScore(-10);
  hub().UpdateScore(3);  // green, then red 0.33 s later
  RunFramesLogging(18);  // the first flash has ended (green), the second not yet
  EXPECT_EQ(ScoreImageColor(), kGreen);
  RunFramesLogging(6);
  EXPECT_EQ(ScoreImageColor(), kRed);
}

TEST_F(UIManagerTest, FlashHoldsItsFirstColourWhileGameTimeIsFrozen) {
  // The flash counts game time: a hit pause (time scale 0) holds it.
  hub().ResetScore(100);
  hub().UpdateScore(-10);
  Time::SetTimeScale(0);
  RunFramesLogging(40);  // 0.67 real seconds
  EXPECT_EQ(ScoreImageColor(), kRed);
  Time::SetTimeScale(1);
  // The flash has its whole 0.33 s still to run, and 25 frames give it 0.42 s.
  RunFramesLogging(25);
  EXPECT_EQ(ScoreImageColor(), kGreen);
}

// A load keeps the score and the place, and shows the score box or hides it by the score it finds.
// ResetScore is what sets the score back.
TEST_F(UIManagerTest, ScoreCarriesOverLevelLoads) {
  hub().OnLoadLevel();
  EXPECT_FALSE(Shown("ScoreImage")) << "a level with no score hides the empty score box";
  hub().UpdateScore(25);
  hub().OnLoadLevel();
  EXPECT_EQ(hub().m_Score, 25);
  EXPECT_TRUE(Shown("ScoreImage"));
  hub().SetPlace(3);
  hub().OnLoadLevel();
  EXPECT_EQ(hub().Place(), 3);
  hub().ResetScore(0);
  EXPECT_EQ(hub().Score(), 0);
}

}  // namespace
}  // namespace pf::test
