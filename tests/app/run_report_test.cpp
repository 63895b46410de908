// The JSON report of a run: what it records (scenes in load order, level
// ends, errors, the bots' table), and that writing it never leaves half a
// file behind.
#include "app/run_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/autoplay_runs.h"
#include "app/level_end_watch.h"
#include "board/collector.h"
#include "core/log.h"
#include "core/ui/ui.h"
#include "flow/ui_manager.h"
#include "harness/game_root.h"
#include "harness/test_game.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Services and physics are off because these tests set the level's end, the pearl count and the
// error lines by hand, so nothing has to be simulated.
test::TestGameOptions TinyGame() {
  test::TestGameOptions o;
  o.assetsDir = PF_TEST_ASSETS;
  o.services = false;
  o.physics = false;
  return o;
}

// The game root with its hub alone (no services, no pool), and a collector
// with the given components.
json HubRoot() {
  test::GameRootOptions o;
  o.utility.reset();
  o.pools.reset();
  return test::GameRootJson(o);
}
// Builds the scene text around two fixed objects: the hub root and an object named and tagged
// Collector, which is there even when it is given no components. Objects passed in `more` follow
// them.
std::string HubScene(json collectorComponents = json::array(), json more = json::array()) {
  json objects = json::array(
      {HubRoot(), {{"name", "Collector"}, {"tag", "Collector"}, {"components", collectorComponents}}});
  // `more` was taken by value, so moving its items out leaves the caller's JSON untouched.
  for (json& o : more) objects.push_back(std::move(o));
  return test::SceneText(std::move(objects));
}

class RunReportTest : public ::testing::Test {
 protected:
  // The flag is static and outlives each test's game. It is cleared before and after every test,
  // otherwise a level ended in one test would already be over at the start of the next.
  void SetUp() override { UIManager::s_IsLevelOver = false; }
  void TearDown() override { UIManager::s_IsLevelOver = false; }
  // Creates a folder of its own for the test and returns a path inside it; the file itself does
  // not exist yet. The process id keeps test processes running side by side apart, and `name`
  // keeps tests within one process apart.
  fs::path TempFile(const std::string& name) {
    fs::path dir =
        fs::temp_directory_path() / ("pearlfall-report-" + std::to_string(::getpid()) + "-" + name);
    fs::create_directories(dir);
    m_Dirs.push_back(dir);
    return dir / "report.json";
  }
  ~RunReportTest() override {
    // The error_code overload reports a failed removal through `ec` instead of throwing, which
    // must not happen in a destructor.
    std::error_code ec;
    for (auto& d : m_Dirs) fs::remove_all(d, ec);
  }
  std::vector<fs::path> m_Dirs;
};

TEST_F(RunReportTest, RecordsScenesInLoadOrderAndErrorsWhileAttached) {
  test::TestGame game(TinyGame());
  RunReport report;
  report.Attach(game.GetWorld());
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [{"name": "A"}]})", "First"));
  ReportError("broken.json: line 3: something is wrong");
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [{"name": "B"}]})", "Second"));
  // Detaching ends the recording: the scene and the error that follow must be missing from the
  // report. The frame count is set directly on the report, so it still arrives after this.
  report.Detach(game.GetWorld());
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [{"name": "C"}]})", "AfterDetach"));
  ReportError("not recorded");
  report.SetFrames(42);

  json j = report.ToJson();
  EXPECT_EQ(j["frames"], 42);
  EXPECT_EQ(j["scenes"], json({"First", "Second"}));
  EXPECT_EQ(j["errors"], json::parse(R"([{"line": "broken.json: line 3: something is wrong", "count": 1}])"));
  EXPECT_EQ(j["levelEnds"], json::array());
  EXPECT_FALSE(j.contains("autoplay")) << "a run without a bot has no bot table";
}

TEST_F(RunReportTest, RepeatsOfALineAreOneEntryWithItsCount) {
  test::TestGame game(TinyGame());
  RunReport report;
  report.Attach(game.GetWorld());
  for (int frame = 0; frame < 300; ++frame) ReportError("Update of Mover on 'Cup': missing reference");
  ReportError("another line");
  // The repeat comes after a different line, yet it joins the first entry, giving 300 + 1 = 301.
  // Entries therefore merge by text, not only when adjacent, and keep the order of first
  // appearance.
  ReportError("Update of Mover on 'Cup': missing reference");
  report.Detach(game.GetWorld());
  EXPECT_EQ(report.ToJson()["errors"], json::parse(R"([
    {"line": "Update of Mover on 'Cup': missing reference", "count": 301},
    {"line": "another line", "count": 1}])"));
  EXPECT_EQ(report.ErrorCount(), 302u) << "the count of occurrences, for the balance table";
}

TEST_F(RunReportTest, AutoplayRowsCarryExactlyTheTableKeys) {
  RunReport report;
  // The values are positional: 131 is the count, 4 the shots, 812 the frames and the last, 37, the
  // falseLossFrames. The `true` before it has no key in the expected object below.
  AutoplayRow won{1, "Scene1", "aim", true, 131, 4, 812, true, 37};
  won.countAtWinPanel = 100;
  won.panelAfterLastShot = 1.25;
  won.panelAfterSettle = -0.5;
  AutoplayRow lost{13, "Scene1", "sky", false, 0, 6, 700, false};
  lost.losePanelAfterSettle = 1.0;
  report.AddAutoplay(won);
  report.AddAutoplay(lost);
  json rows = report.ToJson()["autoplay"];
  ASSERT_EQ(rows.size(), 2u);
  // Comparing the whole object makes an extra key fail as well as a missing one. A measure that
  // was never set is written as null, not left out. 1.25 and -0.5 are exact in binary, so plain
  // equality holds.
  EXPECT_EQ(rows[0], json({{"level", 1},
                           {"scene", "Scene1"},
                           {"bot", "aim"},
                           {"won", true},
                           {"count", 131},
                           {"shots", 4},
                           {"frames", 812},
                           {"falseLossFrames", 37},
                           {"stars", 0},
                           {"countAtWinPanel", 100},
                           {"winPanelOnSettledBoard", false},
                           {"losePanelAfterSettle", nullptr},
                           {"panelAfterLastShot", 1.25},
                           {"panelAfterSettle", -0.5}}));
  EXPECT_EQ(rows[1]["countAtWinPanel"], nullptr) << "no win panel in a lost run";
  EXPECT_EQ(rows[1]["losePanelAfterSettle"], 1.0);
  EXPECT_EQ(rows[1]["level"], 13);
  EXPECT_EQ(rows[1]["bot"], "sky");
  EXPECT_EQ(rows[1]["won"], false);
}

TEST_F(RunReportTest, TableRowsShowTheResultAndAnUnfinishedRun) {
  std::string header = AutoplayTableHeader();
  for (const char* column : {"level", "scene", "bot", "won", "count", "shots", "frames", "falseLoss",
                             "countAtWinPanel", "losePanelAfterSettle"})
    EXPECT_NE(header.find(column), std::string::npos) << column;
  AutoplayRow wonRow{3, "Scene3", "aim", true, 104, 5, 900, true};
  wonRow.countAtWinPanel = 96;
  wonRow.winPanelOnSettledBoard = true;
  std::string won = AutoplayTableRow(wonRow);
  EXPECT_NE(won.find("96 settled"), std::string::npos) << won;
  AutoplayRow lostRow{3, "Scene3", "sky", false, 0, 6, 900, true};
  lostRow.losePanelAfterSettle = 1.04;
  EXPECT_NE(AutoplayTableRow(lostRow).find("1.04 s"), std::string::npos) << AutoplayTableRow(lostRow);
  EXPECT_NE(won.find("Scene3"), std::string::npos);
  EXPECT_NE(won.find("yes"), std::string::npos);
  EXPECT_NE(won.find("104"), std::string::npos);
  EXPECT_EQ(won.find("did not finish"), std::string::npos);
  // A run with no scene name and a false last value: the row has to say in words that it did not
  // finish, which the won row above must not.
  std::string stuck = AutoplayTableRow({4, "", "sky", false, 0, 0, 7200, false});
  EXPECT_NE(stuck.find("no"), std::string::npos);
  EXPECT_NE(stuck.find("did not finish"), std::string::npos);
}

TEST_F(RunReportTest, WriteReplacesTheFileWholeAndSurvivesBrokenText) {
  fs::path path = TempFile("write");
  // The path already holds text that is not JSON, so the parse below succeeds only if the old
  // content is gone entirely.
  std::ofstream(path) << "old";
  RunReport report;
  report.SetFrames(7);
  test::TestGame game(TinyGame());
  report.Attach(game.GetWorld());
  // The byte 0xff is never valid UTF-8, and the JSON library's dump throws on such text by
  // default. Write has to cope with it and still return true.
  ReportError(std::string("scene.json: bad byte \xff here"));  // quoted from a broken file
  report.Detach(game.GetWorld());
  ASSERT_TRUE(report.Write(path.string()));
  json j = json::parse(std::ifstream(path));
  EXPECT_EQ(j["frames"], 7);
  ASSERT_EQ(j["errors"].size(), 1u);
  // Only the readable part is looked for, as the invalid byte need not come back unchanged.
  EXPECT_NE(j["errors"][0]["line"].get<std::string>().find("bad byte"), std::string::npos);
  for (const auto& entry : fs::directory_iterator(path.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
}

TEST_F(RunReportTest, WriteToAFolderThatDoesNotExistFails) {
  RunReport report;
  // TempFile makes only its own folder, so "no/such" is missing, and Write must return false
  // instead of creating it.
  fs::path path = TempFile("missing").parent_path() / "no" / "such" / "report.json";
  EXPECT_FALSE(report.Write(path.string()));
  EXPECT_FALSE(fs::exists(path));
}

// The watch is polled with a frame number and adds an entry when the result it sees has changed.
// Polls 1 to 5 see running, lost, lost, won, won, which gives two entries, at frames 2 and 4.
TEST_F(RunReportTest, LevelEndWatchNotesEachEndAndALateWinOnce) {
  test::TestGame game(TinyGame());
  ASSERT_TRUE(game.LoadSceneJson(HubScene(), "Scene4")) << game.LoadErrors().front();
  RunReport report;
  LevelEndWatch watch(report);
  UIManager* hub = game.FindComponent<UIManager>(test::kGameRoot);
  ASSERT_NE(hub, nullptr);

  watch.Poll(1);  // level running: nothing
  hub->EndLevel(false);
  watch.Poll(2);
  hub->EndLevel(false);
  watch.Poll(3);        // still lost: not again
  hub->EndLevel(true);  // pearls still falling brought the count up
  watch.Poll(4);
  watch.Poll(5);

  ASSERT_EQ(report.LevelEnds().size(), 2u);
  EXPECT_EQ(report.LevelEnds()[0].scene, "Scene4");
  EXPECT_FALSE(report.LevelEnds()[0].win);
  EXPECT_EQ(report.LevelEnds()[0].frame, 2);
  EXPECT_TRUE(report.LevelEnds()[1].win);
  EXPECT_EQ(report.LevelEnds()[1].frame, 4);

  // The same level loaded again (a retry) and won: a new entry.
  ASSERT_TRUE(game.LoadSceneJson(HubScene(), "Scene4"));
  UIManager::s_IsLevelOver = false;  // what the level load does
  // No poll falls between the reload and this win, so the watch goes from one win straight to
  // another. It must tell the loads apart, since the result alone has not changed. The hub is
  // looked up again because the scene was loaded anew.
  game.FindComponent<UIManager>(test::kGameRoot)->EndLevel(true);
  watch.Poll(9);
  ASSERT_EQ(report.LevelEnds().size(), 3u);
  EXPECT_TRUE(report.LevelEnds()[2].win);
  json ends = report.ToJson()["levelEnds"];
  // The count is 0 because this scene's Collector object has no components.
  EXPECT_EQ(ends[2], json({{"scene", "Scene4"}, {"win", true}, {"count", 0}, {"frame", 9}, {"stars", 0}}));
}

// A won level's entry carries the stars it earned, raised as the last
// pearls land after the end; a lost one earns none.
TEST_F(RunReportTest, LevelEndsCarryTheStarsTheLevelEarned) {
  test::TestGame game(TinyGame());
  ASSERT_TRUE(game.LoadSceneJson(
      HubScene(json::parse(R"([{"type": "Collector"}])"), json::parse(R"([{"name": "Card", "components": [
                 {"type": "LevelStars", "c_TwoStars": 30, "c_ThreeStars": 60}]}])")),
      "Scene4"));
  // One frame lets the loaded components start before the test uses them.
  game.RunFrames(1);
  RunReport report;
  LevelEndWatch watch(report);
  UIManager* hub = game.FindComponent<UIManager>(test::kGameRoot);
  Collector* collector = game.FindComponent<Collector>("Collector");
  ASSERT_TRUE(hub && collector);

  hub->EndLevel(false);
  collector->m_Counter = 80;
  watch.Poll(1);
  hub->EndLevel(true);  // the late win
  collector->m_Counter = 100;
  watch.Poll(2);
  // The win is already recorded with count 100. This poll adds no entry; it brings the stars of
  // the existing one up to date and leaves its count alone. 140 gives two stars although it
  // exceeds 60, so the thresholds are not compared with the raw count.
  collector->m_Counter = 140;
  watch.Poll(3);
  ASSERT_EQ(report.LevelEnds().size(), 2u);
  EXPECT_EQ(report.LevelEnds()[0].stars, 0) << "a loss earns no stars";
  EXPECT_EQ(report.LevelEnds()[1].stars, 2);
  EXPECT_EQ(report.LevelEnds()[1].count, 100) << "the count when the level was won";
  EXPECT_EQ(report.ToJson()["levelEnds"][1]["stars"], 2);
}

// The lose panel as the measure of false losses sees it: on the screen only
// while shown and at least partly inside it.
TEST_F(RunReportTest, LosePanelCountsAsVisibleOnlyWhenShownOnTheScreen) {
  test::TestGame game(TinyGame());
  json root = HubRoot();  // its panels cover the screen, as the boot scene's do
  // The canvas goes in front of the root's other components. Its reference resolution makes 1080
  // by 1920 units one full screen, the scale in which the offsets below are given.
  root["components"].insert(root["components"].begin(),
                            json{{"type", "Canvas"}, {"referenceResolution", {1080, 1920}}});
  ASSERT_TRUE(game.LoadSceneJson(test::SceneText(json::array({root})))) << game.LoadErrors().front();
  SceneObject* lose = game.Find(test::kGameRoot)->GetComponent<UIManager>()->c_EndLevelLose.Get();
  ASSERT_NE(lose, nullptr);
  RectTransform* rect = lose->GetComponent<RectTransform>();
  struct Case {
    const char* what;
    bool active;
    Vec2 anchored;
    bool visible;
  };
  // The panel is as large as the screen, so an offset of -1920 or 1080 puts it exactly edge to
  // edge with the screen, which counts as not visible. At -960 its upper half still shows, which
  // is enough.
  const Case cases[] = {
      {"hidden", false, {0, 0}, false},
      {"shown in place", true, {0, 0}, true},
      {"waiting below the screen", true, {0, -1920}, false},
      {"half way up", true, {0, -960}, true},
      {"gone off the side", true, {1080, 0}, false},
  };
  for (const Case& c : cases) {
    // Both the active flag and the position are set for each case, so no case depends on the one
    // before it.
    lose->SetActive(c.active);
    rect->SetAnchoredPosition(c.anchored);
    EXPECT_EQ(LevelEndWatch::LosePanelVisible(), c.visible) << c.what;
  }
}

}  // namespace
}  // namespace pf
