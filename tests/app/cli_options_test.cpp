// The command line: what each good option sets, and the bad ones refused
// with a usage error instead of a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"

namespace pf {
namespace {

// Each test hands a list of arguments to Parse, which runs ParseOptions on them and returns the
// verdict, the exit code and the filled options in one Parsed. Two tables drive most of the
// checks: an accepted command line carries a function that inspects the options, a refused one
// needs only a false verdict and exit code 2. Help also comes back with a false verdict, so the
// exit code is what tells it from a refusal. Every parse fills a fresh Parsed, so no case sees
// options left by another.
struct Parsed {
  bool run = false;
  int exitCode = -1;
  AppOptions options;
};

// Takes the arguments by value, since it adds to the list and hands out writable pointers into its
// strings.
Parsed Parse(std::vector<std::string> args) {
  // The program name fills argv[0], so {"--frames", "120"} arrives with a count of 3. It must go
  // in before the pointers are taken: inserting moves the strings and can leave earlier pointers
  // dangling.
  args.insert(args.begin(), "pearlfall");
  std::vector<char*> argv;
  // The pointers borrow the buffers of args and are good only until Parse returns.
  for (std::string& a : args) argv.push_back(a.data());
  Parsed p;
  // The code is 0 going in, so the 2 expected of a refusal has to be written by ParseOptions.
  p.exitCode = 0;
  p.run = ParseOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.exitCode);
  return p;
}

TEST(CommandLine, NoOptionsIsAWindowedRunOfTheBootScene) {
  Parsed p = Parse({});
  ASSERT_TRUE(p.run);
  EXPECT_FALSE(p.options.headless);
  // Stands apart from a count given by hand: 0 and -5 are refused below.
  EXPECT_EQ(p.options.frames, -1);
  EXPECT_EQ(p.options.windowWidth, 540);
  EXPECT_EQ(p.options.windowHeight, 960);
  EXPECT_TRUE(p.options.scene.empty());
  EXPECT_TRUE(p.options.autoplay.empty());
  // A separate flag is needed because 0 to 2^64 - 1 are all valid seeds, which leaves no value to
  // mean "not given".
  EXPECT_FALSE(p.options.seedGiven);
  EXPECT_EQ(p.options.levelFrom, 1);
  EXPECT_EQ(p.options.levelTo, 1);
  EXPECT_EQ(p.options.runs, 1);
}

struct GoodCase {
  std::vector<std::string> args;
  // Checks only the fields its own arguments concern; the other defaults are left to the test
  // above.
  std::function<void(const AppOptions&)> check;
};

TEST(CommandLine, GoodOptionsSetTheirFields) {
  const GoodCase cases[] = {
      {{"--headless", "--frames", "120"},
       [](const AppOptions& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.frames, 120);
       }},
      {{"--window", "1080x1920"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.windowWidth, 1080);
         EXPECT_EQ(o.windowHeight, 1920);
       }},
      {{"--seed", "42"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.seed, 42u);
         EXPECT_TRUE(o.seedGiven);
       }},
      {{"--seed", "18446744073709551615"}, [](const AppOptions& o) { EXPECT_EQ(o.seed, UINT64_MAX); }},
      {{"--window", "64x8192"},
       [](const AppOptions& o) {
         // Both limits are themselves allowed: 63 and 8193 are refused in the table of bad
         // options.
         EXPECT_EQ(o.windowWidth, 64);
         EXPECT_EQ(o.windowHeight, 8192);
       }},
      {{"--data-dir", "/tmp/pf", "--scene", "Scene3", "--assets", "/tmp/a", "--report", "r.json", "--capture",
        "c.png", "--input", "in.txt"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.dataDir, "/tmp/pf");
         EXPECT_EQ(o.scene, "Scene3");
         EXPECT_EQ(o.assetsDir, "/tmp/a");
         EXPECT_EQ(o.reportFile, "r.json");
         EXPECT_EQ(o.captureFile, "c.png");
         EXPECT_EQ(o.inputFile, "in.txt");
       }},
      {{"--validate"}, [](const AppOptions& o) { EXPECT_TRUE(o.validate); }},
      {{"--components"}, [](const AppOptions& o) { EXPECT_TRUE(o.listComponents); }},
      {{"--autoplay"}, [](const AppOptions& o) { EXPECT_EQ(o.autoplay, "aim"); }},
      {{"--autoplay=sky"}, [](const AppOptions& o) { EXPECT_EQ(o.autoplay, "sky"); }},
      {{"--autoplay=aim"}, [](const AppOptions& o) { EXPECT_EQ(o.autoplay, "aim"); }},
      {{"--autoplay=human"}, [](const AppOptions& o) { EXPECT_EQ(o.autoplay, "human"); }},
      // A bare --autoplay must not swallow the next option.
      {{"--autoplay", "--levels", "2-5", "--runs", "3"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.autoplay, "aim");
         EXPECT_EQ(o.levelFrom, 2);
         EXPECT_EQ(o.levelTo, 5);
         EXPECT_TRUE(o.levelsGiven);
         EXPECT_EQ(o.runs, 3);
       }},
      {{"--autoplay=sky", "--levels", "7"},
       [](const AppOptions& o) {
         // A single number is a range of one level, so both ends become 7.
         EXPECT_EQ(o.levelFrom, 7);
         EXPECT_EQ(o.levelTo, 7);
       }},
      {{"--autoplay", "--levels", "12-13"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.levelFrom, 12);
         EXPECT_EQ(o.levelTo, 13);
       }},
      {{"--autoplay", "--levels", "1-12", "--balance", "docs/balance.md"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.balanceFile, "docs/balance.md");
         EXPECT_FALSE(o.storm) << "the storm is asked for by name";
       }},
      // The pearl storm after the levels, or alone (no level: an empty range).
      {{"--autoplay", "--levels", "1-12,storm"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.levelFrom, 1);
         EXPECT_EQ(o.levelTo, 12);
         EXPECT_TRUE(o.storm);
       }},
      {{"--autoplay", "--levels", "storm,3"},
       [](const AppOptions& o) {
         // The storm may stand before the levels as well as after them.
         EXPECT_EQ(o.levelFrom, 3);
         EXPECT_EQ(o.levelTo, 3);
         EXPECT_TRUE(o.storm);
       }},
      {{"--autoplay", "--levels", "storm"},
       [](const AppOptions& o) {
         EXPECT_TRUE(o.storm);
         // Only the emptiness of the range is fixed, not the two numbers that express it.
         EXPECT_LT(o.levelTo, o.levelFrom);
       }},
  };
  for (const GoodCase& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    // Names the command line in every failure of this turn, those inside the check function
    // included.
    SCOPED_TRACE(line);
    Parsed p = Parse(c.args);
    // A refusal here ends the whole test, so the later cases do not run.
    ASSERT_TRUE(p.run);
    c.check(p.options);
  }
}

TEST(CommandLine, BadOptionsStopWithAUsageError) {
  // Most bad level and run values come with --autoplay, because without it the option is refused
  // for that reason alone and its value would go untested.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "0"},
      {"--frames", "-5"},
      {"--frames", "many"},
      {"--window", "540"},
      {"--window", "540x"},
      {"--window", "0x0"},
      {"--window", "540x960x3"},
      {"--autoplay=fly"},
      {"--autoplay", "--levels", "0-3"},
      {"--autoplay", "--levels", "5-2"},
      {"--autoplay", "--levels", "a-b"},
      {"--autoplay", "--levels", "1-"},
      {"--autoplay", "--levels", "-3"},
      {"--autoplay", "--levels", "1-12,"},
      {"--autoplay", "--levels", ",storm"},
      {"--autoplay", "--levels", "storm,storm"},
      {"--autoplay", "--levels", "1-3,5-7"},
      {"--autoplay", "--levels", "Storm"},
      {"--autoplay", "--levels", "1-12,rain"},
      {"--autoplay", "--runs", "0"},
      // Level ranges and runs belong to the bot; the bot alone drives the pointer.
      {"--levels", "1-3"},
      {"--runs", "2"},
      {"--balance", "balance.md"},
      {"--autoplay", "--input", "in.txt"},
      {"--no-such-option"},
      {"--seed", "seven"},
      // Out of range: beyond 2^64 - 1, negative, a window nobody can show.
      {"--seed", "18446744073709551616"},
      {"--seed", "-1"},
      {"--seed", "+5"},
      {"--window", "00x00"},
      {"--window", "63x960"},
      {"--window", "99999x99999"},
      {"--window", "8193x100"},
      {"--autoplay", "--levels", "10000"},
      {"--data-dir", ""},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    SCOPED_TRACE(line);
    Parsed p = Parse(args);
    // Not fatal, so one run reports every bad command line that gets through.
    EXPECT_FALSE(p.run);
    EXPECT_EQ(p.exitCode, 2) << "every usage error exits with 2";
  }
}

TEST(CommandLine, MessagesNameTheRangeAndQuoteOnlyAShortExcerpt) {
  struct Case {
    std::vector<std::string> args;
    // A part the message must contain, not its full wording.
    const char* says;
  };
  const Case cases[] = {
      {{"--window", "99999x99999"}, "from 64 to 8192 pixels"},
      {{"--seed", "-1"}, "from 0 to 18446744073709551615"},
      {{"--autoplay", "--levels", "0-3"}, "1 <= A <= B <= 9999"},
      {{"--window", std::string(5000, '9')}, "..."},
  };
  for (const Case& c : cases) {
    // The capture spans just the parse and is ended before the checks; only one may be open at a
    // time.
    testing::internal::CaptureStderr();
    Parsed p = Parse(c.args);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(p.run);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // With 5000 nines as the value, a message under 400 bytes can hold only a piece of it.
    EXPECT_LT(err.size(), 400u) << "the message echoes the whole value";
  }
}

TEST(CommandLine, HelpStopsWithSuccess) {
  Parsed p = Parse({"--help"});
  EXPECT_FALSE(p.run);
  EXPECT_EQ(p.exitCode, 0);
}

}  // namespace
}  // namespace pf
