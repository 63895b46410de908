// The progress store: stored level → scene, first run, advancing, SetLevel,
// the in-memory level number, the high score, and damaged stored levels.

#include "flow/save.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/services/services.h"
#include "flow/flow_fixture.h"

namespace pf::test {
namespace {

// Drives the progress store by hand: SetUp registers the twelve level scenes and loads a root that
// has no level manager, so no level is read or stored until a test asks. A test typically presets
// KeyValueStore or levelNum, calls one Save method, and checks the store, the in-memory number and
// the analytics events. A scene the call asked for is only pending at that point, so FinishLoad
// has to come before any check of ActiveSceneName.
class SaveTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    RegisterLevelScenes();
    RootOptions o;
    o.levelManager = false;  // the store is driven by hand here
    LoadRoot(o, "Boot");
    // The frame lets the root start, which switches the logger off; logging is back on afterwards
    // because some tests count warnings.
    RunFramesLogging(1);
  }
  Save& save() { return RootComponent<Save>(); }
  // Applies the pending scene load.
  void FinishLoad() { RunFramesLogging(1); }
  // Returns copies in the order they were sent, so a result does not follow events sent later.
  std::vector<AnalyticsEvent> StartEvents() const {
    std::vector<AnalyticsEvent> out;
    for (const auto& e : game->AnalyticsEvents())
      if (e.status == ProgressionStatus::Start) out.push_back(e);
    return out;
  }
};

TEST_F(SaveTest, FirstRunStoresLevelOneAndLoadsItsScene) {
  ASSERT_FALSE(KeyValueStore::HasKey("levelKey"));
  save().OnStartLoadLevel();
  // The fallback of -1 tells a missing key apart from a stored 1.
  EXPECT_EQ(KeyValueStore::GetInt("levelKey", -1), 1);
  ASSERT_EQ(StartEvents().size(), 1u);
  EXPECT_EQ(StartEvents()[0].name, "Level 1");
  EXPECT_FALSE(StartEvents()[0].score.has_value());
  FinishLoad();
  EXPECT_EQ(ActiveSceneName(), "Scene1");
  EXPECT_EQ(save().levelNum, 1);
}

// Stands in for the store while alive: passes every call on to the real
// one and writes down each write and flush, so a test can see which values
// were made durable.
class JournalingStore : public KeyValueBackend {
 public:
  // Installs itself as the services' store on construction and puts the wrapped store back on
  // destruction, so `inner` must be the store in use and must outlive this object.
  explicit JournalingStore(KeyValueBackend& inner) : m_Inner(inner) { GetServices().store = this; }
  ~JournalingStore() override { GetServices().store = &m_Inner; }
  // A copy would also reset the services' store when destroyed, ending the journaling while the
  // first object still lives.
  JournalingStore(const JournalingStore&) = delete;
  JournalingStore& operator=(const JournalingStore&) = delete;
  // Reads are passed on without a journal entry, so an operation that only reads leaves the
  // journal empty.
  bool Has(std::string_view key) override { return m_Inner.Has(key); }
  std::optional<int> Get(std::string_view key) override { return m_Inner.Get(key); }
  void Set(std::string_view key, int value) override {
    journal.push_back(std::string(key) + "=" + std::to_string(value));
    m_Inner.Set(key, value);
  }
  void Flush() override {
    journal.push_back("flush");
    m_Inner.Flush();
  }
  void DeleteAll() override {
    journal.push_back("delete all");
    m_Inner.DeleteAll();
  }
  std::vector<std::string> journal;

 private:
  KeyValueBackend& m_Inner;
};

// One operation on a prepared store. An empty optional leaves that key absent, and `journal` is
// the exact sequence of writes and flushes expected, with "flush" after a write meaning that value
// was made durable.
struct DurabilityCase {
  const char* name;
  std::optional<int> storedLevel;
  std::optional<int> storedHighScore;
  std::function<void(Save&)> operation;
  std::vector<std::string> journal;
};

TEST_F(SaveTest, EveryLevelWriteIsFlushedAndOnlyTheFirstHighScore) {
  const DurabilityCase cases[] = {
      {"first run",
       std::nullopt,
       std::nullopt,
       [](Save& s) { s.OnStartLoadLevel(); },
       {"levelKey=1", "flush"}},
      {"stored level is only read", 4, std::nullopt, [](Save& s) { s.OnStartLoadLevel(); }, {}},
      {"advance",
       4,
       std::nullopt,
       [](Save& s) {
         // InitNextLevel counts on from the number in memory, not from the stored one, so the 4
         // has to be set here as well.
         s.levelNum = 4;
         s.InitNextLevel(0);
       },
       {"levelKey=5", "flush"}},
      {"set level", 4, std::nullopt, [](Save& s) { s.SetLevel(9); }, {"levelKey=9", "flush"}},
      {"first high score",
       std::nullopt,
       std::nullopt,
       [](Save& s) { s.SaveHighScore(50); },
       {"highScoreKey=50", "flush"}},
      {"higher high score, not flushed",
       std::nullopt,
       80,
       [](Save& s) { s.SaveHighScore(120); },
       {"highScoreKey=120"}},
      {"lower high score", std::nullopt, 80, [](Save& s) { s.SaveHighScore(20); }, {}},
      {"save file", std::nullopt, std::nullopt, [](Save& s) { s.SaveFile(); }, {"flush"}},
      {"in-memory properties",
       std::nullopt,
       std::nullopt,
       [](Save& s) {
         s.SetLevelNum(30);
         s.SetCoins(3);
         s.SetPlayerName("Mo");
       },
       {}},
  };
  KeyValueBackend* real = GetServices().store;
  ASSERT_NE(real, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row is prepared directly on the real store, before the journaling one is installed, so
    // this setup never shows up in the journal.
    real->DeleteAll();
    if (c.storedLevel) real->Set("levelKey", *c.storedLevel);
    if (c.storedHighScore) real->Set("highScoreKey", *c.storedHighScore);
    // Copied out because the journaling store ends with the block; the real store is then back in
    // place before the frame below runs.
    std::vector<std::string> journal;
    {
      JournalingStore journaling(*real);
      c.operation(save());
      journal = journaling.journal;
    }
    EXPECT_EQ(journal, c.journal);
    // Applies the load that the first-run and advance rows ask for, so it is not left pending for
    // the next row.
    FinishLoad();
  }
}

struct StoredLevelCase {
  int stored;
  const char* scene;
  const char* startEvent;
};

// The scene is (level - 1) % 12 + 1, which keeps multiples of twelve on Scene12: 24 gives 23 % 12
// + 1 = 12, and 1000 gives 999 % 12 + 1 = 4. The event and the store keep the full level number.
TEST_F(SaveTest, StoredLevelPicksSceneInTheCycleOfTwelve) {
  const StoredLevelCase cases[] = {
      {1, "Scene1", "Level 1"},   {5, "Scene5", "Level 5"},       {12, "Scene12", "Level 12"},
      {13, "Scene1", "Level 13"}, {24, "Scene12", "Level 24"},    {25, "Scene1", "Level 25"},
      {30, "Scene6", "Level 30"}, {1000, "Scene4", "Level 1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    KeyValueStore::SetInt("levelKey", c.stored);
    size_t eventsBefore = game->AnalyticsEvents().size();
    save().OnStartLoadLevel();
    ASSERT_EQ(game->AnalyticsEvents().size(), eventsBefore + 1);
    EXPECT_EQ(game->AnalyticsEvents().back().name, c.startEvent);
    FinishLoad();
    EXPECT_EQ(ActiveSceneName(), c.scene);
    EXPECT_EQ(save().levelNum, c.stored);
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), c.stored);
  }
}

TEST_F(SaveTest, StoredLevelBelowOneStartsAtLevelOneAndRepairsTheStore) {
  for (int stored : {0, -7}) {
    SCOPED_TRACE(stored);
    KeyValueStore::SetInt("levelKey", stored);
    // Cleared per row, so the count below is this row's single warning.
    game->Logs().Clear();
    save().OnStartLoadLevel();
    EXPECT_EQ(game->Logs().Warnings().size(), 1u);
    EXPECT_EQ(save().levelNum, 1);
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 1);
    EXPECT_EQ(game->AnalyticsEvents().back().name, "Level 1");
    FinishLoad();
    // Never the boot scene: scene number 0 is not a level.
    EXPECT_EQ(ActiveSceneName(), "Scene1");
  }
}

struct AdvanceCase {
  int from;
  int stored;
  const char* scene;
};

TEST_F(SaveTest, InitNextLevelStoresTheNextNumberAndLoadsItsScene) {
  const AdvanceCase cases[] = {
      {1, 2, "Scene2"}, {11, 12, "Scene12"}, {12, 13, "Scene1"}, {23, 24, "Scene12"}, {24, 25, "Scene1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    // Only memory is set; the store still holds the previous row's result. In the second row it
    // holds 2 while memory says 11, and the expected 12 shows which one is advanced.
    save().levelNum = c.from;
    save().InitNextLevel(3.0f);  // the place has no effect
    EXPECT_EQ(save().levelNum, c.stored);
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), c.stored);
    EXPECT_EQ(game->AnalyticsEvents().back().status, ProgressionStatus::Start);
    EXPECT_EQ(game->AnalyticsEvents().back().name, "Level " + std::to_string(c.stored));
    FinishLoad();
    EXPECT_EQ(ActiveSceneName(), c.scene);
  }
}

// SetLevel changes store and memory together but asks for no scene and sends no event; the advance
// then goes from 5 to 6.
TEST_F(SaveTest, SetLevelStoresWithoutLoadingAndTheNextAdvanceFollowsIt) {
  save().OnStartLoadLevel();
  FinishLoad();
  size_t events = game->AnalyticsEvents().size();
  save().SetLevel(5);
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 5);
  EXPECT_EQ(save().levelNum, 5);
  EXPECT_FALSE(game->GetWorld().HasPendingSceneLoad());
  EXPECT_EQ(game->AnalyticsEvents().size(), events);
  save().InitNextLevel(0);
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 6);
  FinishLoad();
  EXPECT_EQ(ActiveSceneName(), "Scene6");
}

TEST_F(SaveTest, SetLevelBelowOneIsRefused) {
  save().SetLevel(4);
  save().SetLevel(0);
  save().SetLevel(-2);
  EXPECT_EQ(save().levelNum, 4);
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 4);
  // One warning for each refused call, 0 and -2; the valid 4 gives none.
  EXPECT_EQ(game->Logs().Warnings().size(), 2u);
}

// Memory says 20 while the store still says 1. The advance stores 21, which plays scene (21 - 1) %
// 12 + 1 = 9.
TEST_F(SaveTest, LevelNumPropertyChangesOnlyTheNumberInMemory) {
  save().OnStartLoadLevel();
  FinishLoad();
  save().SetLevelNum(20);
  EXPECT_EQ(save().LevelNum(), 20);
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 1);
  EXPECT_FALSE(game->GetWorld().HasPendingSceneLoad());
  save().InitNextLevel(0);
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 21);
  FinishLoad();
  EXPECT_EQ(ActiveSceneName(), "Scene9");
}

// Erasing the store in mid-game does not send the player back to level 1: the advance goes from
// the 7 in memory and writes 8.
TEST_F(SaveTest, ClearedStoreKeepsTheLevelInMemory) {
  KeyValueStore::SetInt("levelKey", 7);
  save().OnStartLoadLevel();
  FinishLoad();
  KeyValueStore::DeleteAll();
  EXPECT_EQ(save().levelNum, 7);
  save().InitNextLevel(0);
  EXPECT_EQ(KeyValueStore::GetInt("levelKey", -1), 8);
  FinishLoad();
  EXPECT_EQ(ActiveSceneName(), "Scene8");
}

// One more than the largest int would overflow. The test leaves open which level results, asking
// only that it is positive, equals the stored one and picks the matching scene.
TEST_F(SaveTest, AdvancingFromTheLargestLevelDoesNotWrapAround) {
  save().levelNum = 2147483647;
  save().InitNextLevel(0);
  EXPECT_GT(save().levelNum, 0);
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), save().levelNum);
  FinishLoad();
  EXPECT_EQ(ActiveSceneName(), "Scene" + std::to_string(Save::SceneNumberForLevel(save().levelNum)));
}

// `expectedStore` is also what GetHighScore must return; `expectedMember` is m_HighScore after the
// call.
struct HighScoreCase {
  std::optional<int> stored;
  int score;
  int expectedStore;
  int expectedMember;
};

TEST_F(SaveTest, SaveHighScoreKeepsTheHigherScore) {
  const HighScoreCase cases[] = {
      {std::nullopt, 50, 50, 50},  // first score is stored
      {80, 50, 80, 80},            // lower: store unchanged, member reads the stored value
      {80, 80, 80, 80},            // equal: unchanged
      {80, 120, 120, 120},         // higher: replaced
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    KeyValueStore::DeleteAll();
    if (c.stored) KeyValueStore::SetInt("highScoreKey", *c.stored);
    // A value no row expects, so the member check passes only if SaveHighScore sets it, even when
    // the score is lower and the store stays as it was.
    save().m_HighScore = -1;
    save().SaveHighScore(c.score);
    EXPECT_EQ(KeyValueStore::GetInt("highScoreKey", -1), c.expectedStore);
    EXPECT_EQ(save().m_HighScore, c.expectedMember);
    EXPECT_EQ(save().GetHighScore(), c.expectedStore);
  }
}

TEST_F(SaveTest, GetHighScoreIsZeroBeforeAnyScore) {
  ASSERT_FALSE(KeyValueStore::HasKey("highScoreKey"));
  EXPECT_EQ(save().GetHighScore(), 0);
}

// The setters keep their values in the component alone. levelKey is absent too, since nothing in
// the setup stores a level.
TEST_F(SaveTest, InMemoryPropertiesDoNotTouchTheStore) {
  save().SetCoins(12);
  save().SetPlayerName("Mo");
  EXPECT_EQ(save().Coins(), 12);
  EXPECT_EQ(save().PlayerName(), "Mo");
  EXPECT_FALSE(KeyValueStore::HasKey("coinKey"));
  EXPECT_FALSE(KeyValueStore::HasKey("nameKey"));
  EXPECT_FALSE(KeyValueStore::HasKey("levelKey"));
}

}  // namespace
}  // namespace pf::test
