// Two copies of the game on one data folder: the first takes the folder,
// the second says that one is already running with it and stops, so no run
// can overwrite another's saves (the stored level once went from 24 back to
// 10) and games started together never find a half-made store.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/sqlite_key_value_store.h"
#include "harness/temp_folder.h"
#include "program_run.h"

namespace pf {
namespace {

using test::ProgramEnd;
using test::ProgramRun;

constexpr const char* kAlreadyRunning = "another copy of the game is already running with this data folder";

TEST(TwoGames, TheSecondOnAFolderInUseStopsAndTheStoredLevelStays) {
  test::TempFolder folder;
  const std::string data = folder / "data";
  {
    std::filesystem::create_directories(data);
    SqliteKeyValueStore store(data + "/save.db");
    store.Set("levelKey", 24);
    store.Flush();
  }
  ProgramRun first({"--headless", "--frames", "100000000", "--data-dir", data});
  ASSERT_TRUE(first.WaitForFirstLevel(data)) << first.OutputSoFar();
  // The second would play level 1 of a bot's range and store it.
  ProgramEnd second = test::RunProgramToEnd(
      {"--headless", "--autoplay", "--levels", "10-10", "--frames", "300", "--data-dir", data}, {},
      std::chrono::seconds(30));
  EXPECT_EQ(second.code, 1) << second.output;
  EXPECT_NE(second.output.find(std::string(kAlreadyRunning) + " (" + data + ", process " +
                               std::to_string(first.Pid()) + ")"),
            std::string::npos)
      << second.output;
  first.Signal(SIGTERM);
  ProgramEnd end = first.Wait(std::chrono::seconds(20));
  EXPECT_EQ(end.code, 0) << end.output.substr(0, 2000);
  SqliteKeyValueStore store(data + "/save.db");
  EXPECT_EQ(store.Get("levelKey"), 24) << "no run lowered the stored level";

  // With the first gone, the folder is free again.
  ProgramEnd later = test::RunProgramToEnd({"--headless", "--frames", "5", "--data-dir", data});
  EXPECT_EQ(later.code, 0) << later.output;
}

// Pairs started at the same moment on an empty folder: one plays and makes
// the store, the other is told the folder is in use; neither is refused the
// store itself ("table store already exists") and the store is whole.
TEST(TwoGames, StartedTogetherOnAnEmptyFolderOnePlaysAndTheOtherIsToldWhy) {
  for (int pair = 0; pair < 8; ++pair) {
    test::TempFolder folder;
    const std::string data = folder / "data";
    std::vector<std::string> args = {"--headless", "--frames", "20", "--data-dir", data};
    ProgramRun a(args), b(args);
    ProgramEnd endA = a.Wait(std::chrono::seconds(30)), endB = b.Wait(std::chrono::seconds(30));
    int played = 0;
    for (const ProgramEnd* end : {&endA, &endB}) {
      EXPECT_TRUE(end->exited) << end->output;
      EXPECT_EQ(end->output.find("save store:"), std::string::npos) << "pair " << pair << ":\n"
                                                                    << end->output;
      if (end->code == 0) {
        ++played;
      } else {
        EXPECT_EQ(end->code, 1);
        EXPECT_NE(end->output.find(kAlreadyRunning), std::string::npos) << end->output;
      }
    }
    EXPECT_GE(played, 1) << "pair " << pair;
    SqliteKeyValueStore store(data + "/save.db");
    EXPECT_EQ(store.Get("levelKey"), 1) << "pair " << pair;
    EXPECT_TRUE(store.KeptAsidePath().empty());
  }
}

}  // namespace
}  // namespace pf
