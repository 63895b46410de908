// --autoplay as the program runs it: a fresh boot per run with the store set
// to the level, a table row per run, and the rows in the report.
#include "app/autoplay_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "app/program_fixture.h"
#include "core/log.h"
#include "core/project.h"
#include "core/services/services.h"
#include "core/ui/tween.h"
#include "engine/assets/asset_database.h"
#include "engine/runtime/system_factories.h"
#include "flow/ui_manager.h"
#include "harness/shipped_assets.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class AutoplayRuns : public test::ProgramFixture {
 protected:
  void SetUp() override {
    test::ProgramFixture::SetUp();
    m_Out = std::tmpfile();
    ASSERT_NE(m_Out, nullptr);
  }
  void TearDown() override {
    if (m_Out) std::fclose(m_Out);
    test::ProgramFixture::TearDown();
  }
  std::string Printed() {
    std::rewind(m_Out);
    std::string text;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, m_Out)) text.append(buf, n);
    return text;
  }

  // One run of each shipped level by the bot; the report's rows.
  json PlayEveryLevel(const char* bot) {
    AppOptions opt;
    opt.headless = true;
    opt.autoplay = bot;
    opt.levelFrom = 1;
    opt.levelTo = 12;
    RunReport report;
    EXPECT_EQ(RunAutoplay(opt, m_Assets, report, m_Out), 0) << Printed();
    return report.ToJson()["autoplay"];
  }

  std::FILE* m_Out = nullptr;
};

TEST_F(AutoplayRuns, EveryRunBootsAtItsLevelAndLandsInTheTableAndTheReport) {
  ASSERT_TRUE(test::ShippedLevelsExist());
  AppOptions opt;
  opt.headless = true;
  opt.autoplay = "sky";
  opt.levelFrom = opt.levelTo = 13;  // the thirteenth level is played in the first scene
  opt.runs = 2;
  RunReport report;
  EXPECT_EQ(RunAutoplay(opt, m_Assets, report, m_Out), 0) << Printed();

  json j = report.ToJson();
  ASSERT_EQ(j["autoplay"].size(), 2u) << j.dump(2);
  for (const json& row : j["autoplay"]) {
    EXPECT_EQ(row["level"], 13);
    EXPECT_EQ(row["scene"], "Scene1");
    EXPECT_EQ(row["bot"], "sky");
    EXPECT_EQ(row["won"], false);
    EXPECT_EQ(row["shots"], 6);
    EXPECT_GT(row["frames"].get<long long>(), 0);
  }
  // Each run booted from the boot scene, and the store was back at 13 for the second.
  EXPECT_EQ(j["scenes"], json({"Scene0", "Scene1", "Scene1", "Scene0", "Scene1", "Scene1"}));
  EXPECT_GE(j["levelEnds"].size(), 2u);
  EXPECT_GT(j["frames"].get<long long>(), 0);
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 13) << "a lost level keeps the stored level";

  std::string printed = Printed();
  EXPECT_NE(printed.find(AutoplayTableHeader()), std::string::npos) << printed;
  EXPECT_NE(printed.find("won 0 of 2"), std::string::npos) << printed;
}

// A loss the late win replaces must never reach the screen: the lose panel
// waits long enough for the pearls still in the air. One run per level keeps
// it to seconds.
TEST_F(AutoplayRuns, TheAimingBotNeverSeesTheLosePanelOfALevelItWins) {
  ASSERT_TRUE(test::ShippedLevelsExist());
  json rows = PlayEveryLevel("aim");
  ASSERT_EQ(rows.size(), 12u) << rows.dump(2);
  for (const json& row : rows) {
    EXPECT_EQ(row["falseLossFrames"], 0) << row.dump();
    // The player sees the counter reach the target before "Level complete".
    ASSERT_TRUE(row["countAtWinPanel"].is_number()) << row.dump();
    EXPECT_TRUE(row["countAtWinPanel"].get<int>() >= 100 || row["winPanelOnSettledBoard"].get<bool>())
        << row.dump();
  }
}

// On every shipped level a loss shows a second after the board has settled,
// not after a fixed wait: the sky bot's shots leave nothing falling.
TEST_F(AutoplayRuns, TheLosePanelComesASecondAfterTheBoardSettles) {
  ASSERT_TRUE(test::ShippedLevelsExist());
  json rows = PlayEveryLevel("sky");
  ASSERT_EQ(rows.size(), 12u) << rows.dump(2);
  for (const json& row : rows) {
    ASSERT_TRUE(row["losePanelAfterSettle"].is_number()) << row.dump();
    EXPECT_GE(row["losePanelAfterSettle"].get<double>(), 0.9) << row.dump();
    EXPECT_LE(row["losePanelAfterSettle"].get<double>(), 1.5) << row.dump();
    EXPECT_LE(row["panelAfterLastShot"].get<double>(), 2.5) << "nothing fell: no long stare at a still board";
  }
}

// "--levels storm": the pearl storm from a fresh boot, as the balance page
// plays it. The sky bot's taps stay off the HUD's badges (a tap there fires
// no shot), so its six shots go and the loss shows.
TEST_F(AutoplayRuns, TheStormIsPlayedFromAFreshBootAsABonusBoard) {
  ASSERT_TRUE(test::ShippedAssetsExist({"scenes/Scene0.json", "scenes/Storm.json"}));
  AppOptions opt;
  opt.headless = true;
  opt.autoplay = "sky";
  opt.levelFrom = 1;
  opt.levelTo = 0;
  opt.storm = true;
  RunReport report;
  EXPECT_EQ(RunAutoplay(opt, m_Assets, report, m_Out), 0) << Printed();
  json j = report.ToJson();
  ASSERT_EQ(j["autoplay"].size(), 1u) << j.dump(2);
  const json& row = j["autoplay"][0];
  EXPECT_EQ(row["level"], 0) << "a bonus board is no level";
  EXPECT_EQ(row["scene"], "Storm");
  EXPECT_EQ(row["won"], false);
  EXPECT_EQ(row["shots"], 6);
  ASSERT_TRUE(row["losePanelAfterSettle"].is_number()) << row.dump();
  EXPECT_LE(row["losePanelAfterSettle"].get<double>(), 1.5) << row.dump();
  ASSERT_GE(j["scenes"].size(), 2u);
  EXPECT_EQ(j["scenes"][0], "Scene0") << "the game root boots first";
  EXPECT_EQ(j["scenes"][1], "Storm");
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 1) << "a bonus board advances no level";
}

TEST_F(AutoplayRuns, AMissingStartSceneFailsTheRun) {
  AppOptions opt;
  opt.headless = true;
  opt.autoplay = "aim";
  opt.scene = "NoSuchScene";
  RunReport report;
  EXPECT_EQ(RunAutoplay(opt, m_Assets, report, m_Out), 1);
  EXPECT_FALSE(report.ToJson().contains("autoplay"));
}

}  // namespace
}  // namespace pf
