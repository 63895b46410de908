// SIGTERM and SIGINT end a run as the window's close button does, with or
// without a window, for a player's game and for the bots: the frame in
// progress is finished, the saves are closed (the write-ahead journal is
// merged and removed, which only a clean close does) and the exit is 0. A
// second signal stops the program at once with 128 + its number.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "program_run.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using test::ProgramEnd;
using test::ProgramRun;

struct StopCase {
  const char* name;
  std::vector<std::string> args;
  int signal;
};

const std::vector<std::string> kHeadlessGame = {"--headless", "--frames", "100000000"};
const std::vector<std::string> kWindowedGame = {"--window", "270x480"};
const std::vector<std::string> kHeadlessBot = {"--headless", "--autoplay", "--levels", "1-12"};
const std::vector<std::string> kWindowedBot = {"--autoplay", "--levels", "1-12", "--window", "270x480"};

const StopCase kCases[] = {
    {"headless_game_sigterm", kHeadlessGame, SIGTERM}, {"headless_game_sigint", kHeadlessGame, SIGINT},
    {"windowed_game_sigterm", kWindowedGame, SIGTERM}, {"windowed_game_sigint", kWindowedGame, SIGINT},
    {"headless_bot_sigterm", kHeadlessBot, SIGTERM},   {"windowed_bot_sigterm", kWindowedBot, SIGTERM},
    {"windowed_bot_sigint", kWindowedBot, SIGINT},
};

class StopSignals : public ::testing::TestWithParam<StopCase> {
 protected:
  test::TempFolder m_Folder;
};

TEST_P(StopSignals, EndTheRunCleanlyWithOneSignal) {
  const StopCase& c = GetParam();
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--data-dir", m_Folder / "data"});
  test::ProgramSetup setup;
  // The GL driver and libdbus of a window leave allocations behind at exit
  // in frames LeakSanitizer cannot name (the drawing tests turn leak checks
  // off for the same reason); the headless runs keep them.
  if (std::find(args.begin(), args.end(), "--headless") == args.end())
    setup.env.push_back({"ASAN_OPTIONS", std::string("detect_leaks=0")});
  ProgramRun run(args, setup);
  ASSERT_TRUE(run.WaitForFirstLevel(m_Folder / "data")) << run.OutputSoFar();
  run.Signal(c.signal);
  ProgramEnd end = run.Wait(std::chrono::seconds(20));
  ASSERT_FALSE(end.timedOut) << "one signal did not end it:\n" << end.output.substr(0, 4000);
  EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
  EXPECT_EQ(end.code, 0) << end.output.substr(0, 4000);
  EXPECT_NE(end.output.find(std::string("stopped by ") + (c.signal == SIGINT ? "SIGINT" : "SIGTERM")),
            std::string::npos)
      << end.output.substr(0, 4000);
  EXPECT_TRUE(fs::exists(m_Folder / "data/save.db"));
  EXPECT_FALSE(fs::exists(m_Folder / "data/save.db-wal")) << "the saves were not closed";
}

INSTANTIATE_TEST_SUITE_P(Table, StopSignals, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StopSignals, ASecondSignalStopsAtOnce) {
  test::TempFolder folder;
  ProgramRun run({"--headless", "--frames", "100000000", "--data-dir", folder / "data"});
  ASSERT_TRUE(run.WaitForFirstLevel(folder / "data")) << run.OutputSoFar();
  // Two kinds, so the second is not merged into the first while pending.
  run.Signal(SIGTERM);
  run.Signal(SIGINT);
  ProgramEnd end = run.Wait(std::chrono::seconds(20));
  ASSERT_FALSE(end.timedOut);
  EXPECT_TRUE(end.exited);
  EXPECT_TRUE(end.code == 130 || end.code == 143) << end.code;
}

}  // namespace
}  // namespace pf
