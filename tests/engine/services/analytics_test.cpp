/*
 * Sends analytics events through the static facade and checks the two places they end up: a file
 * with one JSON object per line and a record in memory. The fixture installs the desktop services
 * in a temporary folder for each test and shuts them down afterwards, so each test begins without
 * a file and not yet initialized. Initialize writes a line of its own and takes sequence number 1,
 * so progression i (from 0) stands at line i + 1 of the file, while the record holds progressions
 * only. The final test calls the line formatter directly and needs no services.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/services/services.h"
#include "engine/runtime/system_factories.h"
#include "engine/services/desktop_services.h"
#include "engine/services/jsonl_analytics.h"
#include "engine/services/service_test_support.h"

namespace pf {
namespace {

using nlohmann::json;
using test::TempFolder;

// A malformed line fails the test but is then left out, so parse cannot throw. The services are
// usually still running when this reads, so an event must be in the file once its call has
// returned.
std::vector<json> ParseLines(const std::string& path) {
  std::vector<json> out;
  for (const std::string& line : test::ReadLines(path)) {
    EXPECT_TRUE(json::accept(line)) << "not one JSON object: " << line;
    if (json::accept(line)) out.push_back(json::parse(line));
  }
  return out;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs against
  // services that failed to install.
  void SetUp() override { ASSERT_TRUE(InstallDesktopServices(m_Folder.Path())); }
  // Runs before the fixture's members are destroyed, so the services are shut down while their
  // folder still exists.
  void TearDown() override { ShutdownDesktopServices(); }
  std::string FilePath() const { return m_Folder / "analytics.jsonl"; }
  TempFolder m_Folder;
};

TEST_F(AnalyticsTest, ProgressionEventsAreOneJsonObjectPerLineWithScoreOnlyWhenGiven) {
  Analytics::Initialize();
  Analytics::Progression(ProgressionStatus::Start, "Level 1");
  Analytics::Progression(ProgressionStatus::Complete, "Scene1", 104);
  // A score of 0 is still a score: its key must be written, unlike that of the Start event, which
  // was given none.
  Analytics::Progression(ProgressionStatus::Fail, "Scene2", 0);

  std::vector<json> lines = ParseLines(FilePath());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["event"], "initialize");

  struct Expected {
    const char* status;
    const char* name;
    std::optional<int> score;
  };
  const Expected expected[] = {
      {"Start", "Level 1", std::nullopt}, {"Complete", "Scene1", 104}, {"Fail", "Scene2", 0}};
  for (size_t i = 0; i < 3; ++i) {
    const json& j = lines[i + 1];
    EXPECT_EQ(j["event"], "progression");
    EXPECT_EQ(j["status"], expected[i].status);
    EXPECT_EQ(j["name"], expected[i].name);
    if (expected[i].score)
      EXPECT_EQ(j["score"], *expected[i].score);
    else
      EXPECT_FALSE(j.contains("score")) << j.dump();
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    // Numbers count from 1 and include the initialize line, so the three progressions carry 2, 3
    // and 4.
    EXPECT_EQ(lines[i]["seq"], static_cast<int>(i) + 1);
    // Stops the test if the value is not a string, since the conversion below would throw.
    ASSERT_TRUE(lines[i]["time"].is_string());
    std::string time = lines[i]["time"];
    // Ten characters of date, the T at index 10, twelve of time with milliseconds and the closing
    // Z make 24.
    EXPECT_EQ(time.size(), 24u) << time;  // 2024-05-01T09:30:00.125Z
    EXPECT_EQ(time.back(), 'Z');
    EXPECT_EQ(time[10], 'T');
  }

  const auto& recorded = RecordedAnalyticsEvents();
  // Four lines in the file but three records: initialize is not recorded, so index 1 is the
  // Complete event.
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[1].status, ProgressionStatus::Complete);
  EXPECT_EQ(recorded[1].name, "Scene1");
  EXPECT_EQ(recorded[1].score, 104);
  EXPECT_EQ(recorded[0].score, std::nullopt);
}

TEST_F(AnalyticsTest, InitialisingTwiceInitialisesOnce) {
  EXPECT_FALSE(Analytics::IsInitialized());
  Analytics::Initialize();
  Analytics::Initialize();
  // Goes past the facade, whose own check would otherwise hide whether the client guards itself.
  GetServices().analytics->Initialize();  // the client itself ignores a repeat too
  EXPECT_TRUE(Analytics::IsInitialized());
  std::vector<json> lines = ParseLines(FilePath());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "initialize");
}

TEST_F(AnalyticsTest, NamesAreEscapedAndSurviveTheRoundTrip) {
  Analytics::Initialize();
  // The name with a NUL is built with its length, 3 + 1 + 4 = 8, because a plain literal would end
  // at the NUL.
  const std::vector<std::string> names = {
      "Level \"1\"",
      "back\\slash",
      "line\nbreak\r\ttab",
      std::string("nul\0byte", 8),
      "caf\xc3\xa9 \xe2\x98\x95",
      "\x01\x1f control",
  };
  for (const auto& n : names) Analytics::Progression(ProgressionStatus::Start, n);
  std::vector<std::string> raw = test::ReadLines(FilePath());
  // Counts raw lines before any parsing: an unescaped newline in the third name would show up here
  // as an extra line.
  ASSERT_EQ(raw.size(), names.size() + 1) << "a name must never split a line";
  std::vector<json> lines = ParseLines(FilePath());
  ASSERT_EQ(lines.size(), names.size() + 1);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(lines[i + 1]["name"], names[i]);
}

TEST_F(AnalyticsTest, InvalidUtf8InANameStillWritesAValidLine) {
  Analytics::Initialize();
  // The bytes ff and fe never occur in UTF-8, so the line cannot carry them unchanged. The test
  // asks for valid JSON with the score intact and compares the name only in the record.
  Analytics::Progression(ProgressionStatus::Fail, "bad \xff\xfe bytes", 3);
  std::vector<json> lines = ParseLines(FilePath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["score"], 3);
  EXPECT_EQ(RecordedAnalyticsEvents().at(0).name, "bad \xff\xfe bytes")
      << "the record keeps the name as given";
}

TEST_F(AnalyticsTest, EventsOfEarlierRunsAreKeptAndNewOnesAppended) {
  Analytics::Initialize();
  Analytics::Progression(ProgressionStatus::Start, "Level 1");
  // Shutting down and installing again in the same folder stands for a second run of the game.
  ShutdownDesktopServices();
  ASSERT_TRUE(InstallDesktopServices(m_Folder.Path()));
  EXPECT_FALSE(Analytics::IsInitialized()) << "a new run initialises again";
  Analytics::Initialize();
  Analytics::Progression(ProgressionStatus::Start, "Level 2");
  std::vector<json> lines = ParseLines(FilePath());
  // Each run writes an initialize line and one progression, so the names are at indexes 1 and 3.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1]["name"], "Level 1");
  EXPECT_EQ(lines[3]["name"], "Level 2");
  EXPECT_EQ(lines[3]["seq"], 2) << "numbering restarts with each run";
  // The record, unlike the file, starts over with the new run and holds only "Level 2".
  ASSERT_EQ(RecordedAnalyticsEvents().size(), 1u);
}

// Sequence number and time are arguments, so the whole line can be compared, including the order
// of its keys. The score of -5 shows that a negative value counts as given.
TEST(AnalyticsFormat, ScoreKeyAppearsOnlyWithAScore) {
  AnalyticsEvent withScore{ProgressionStatus::Complete, "Scene3", -5};
  AnalyticsEvent without{ProgressionStatus::Start, "Level 3", std::nullopt};
  EXPECT_EQ(JsonlAnalytics::FormatProgression(withScore, 9, "T"),
            R"({"event":"progression","status":"Complete","name":"Scene3","score":-5,"seq":9,"time":"T"})");
  EXPECT_EQ(JsonlAnalytics::FormatProgression(without, 1, "T"),
            R"({"event":"progression","status":"Start","name":"Level 3","seq":1,"time":"T"})");
}

}  // namespace
}  // namespace pf
