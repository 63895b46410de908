// The program on a machine short of memory, whatever the point at which it
// runs out (at start, while a huge level loads, in the bot's play): the run
// ends with "stopped by an error: out of memory" and exit 1 — no abort from
// a physics library left half-changed, no std::terminate in the teardown —
// and the saves are as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/sqlite_key_value_store.h"
#include "harness/temp_folder.h"
#include "program_run.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

struct MemoryCase {
  const char* name;
  long long megabytes;  // the address space the program may map beyond what its libraries take
  bool bot;             // the aiming bot plays level 1; else the level of extra cups loads
};

// Far below what each run needs (the level of 2,000 extra cups maps about
// 300 MB, the bot about 15 MB beyond its libraries), and at different
// points of the run.
const MemoryCase kCases[] = {
    {"while_starting", 4, false},
    {"early_in_a_huge_load", 80, false},
    {"late_in_a_huge_load", 160, false},
    {"the_bot", 8, true},
};

// The address space the program's shared libraries alone take, to the next
// 4 MB: below it the dynamic loader, not the game, fails. Found once.
long long LibrariesMegabytes() {
  static const long long found = [] {
    for (long long mb = 16; mb <= 1024; mb += 4) {
      test::ProgramSetup setup;
      setup.addressSpaceLimit = mb << 20;
      test::ProgramEnd end = test::RunProgramToEnd({"--help"}, setup);
      if (end.exited && end.code == 0) return mb;
    }
    return -1LL;
  }();
  return found;
}

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

// The shipped assets with 2,000 extra cups in Scene1, each with its pearls
// and tea as 2D bodies: a level far beyond the shipped ones.
std::string AssetsWithExtraCups(const std::string& folder) {
  fs::copy(PF_SOURCE_ASSETS, folder, fs::copy_options::recursive);
  std::string scene = folder + "/scenes/Scene1.json";
  nlohmann::json doc = nlohmann::json::parse(test::ReadFile(scene));
  for (int i = 0; i < 2000; ++i)
    doc["objects"].push_back({{"template", "Cups/Pink"},
                              {"name", "Extra " + std::to_string(i)},
                              {"position", {-60 + (i % 80) * 1.5, 30 + (i / 80) * 2.0, 0.0}}});
  test::WriteFile(scene, doc.dump());
  return folder;
}

class OutOfMemoryProgram : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(OutOfMemoryProgram, EndsWithTheCleanStopAndLeavesTheSavesAlone) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP()
      << "an address-space cap cannot bind a sanitized program: its shadow memory alone maps terabytes";
#endif
  const MemoryCase& c = GetParam();
  const long long libraries = LibrariesMegabytes();
  ASSERT_GT(libraries, 0) << "the program never started";
  test::TempFolder folder;
  std::string data = folder / "data", store = data + "/save.db";
  fs::create_directories(data);
  {
    SqliteKeyValueStore saves(store);
    saves.Set("levelKey", 5);
    saves.Flush();
  }
  const std::string stored = test::ReadFile(store);

  std::vector<std::string> args = {"--headless", "--data-dir", data};
  if (c.bot) {
    args.insert(args.end(), {"--autoplay", "--levels", "1-1"});
  } else {
    args.insert(args.end(),
                {"--scene", "Scene1", "--frames", "5", "--assets", AssetsWithExtraCups(folder / "assets")});
  }
  test::ProgramSetup setup;
  setup.addressSpaceLimit = (libraries + c.megabytes) << 20;
  test::ProgramEnd end = test::RunProgramToEnd(args, setup);

  ASSERT_TRUE(end.exited) << "signal " << end.signal << "\n" << end.output;
  EXPECT_EQ(end.code, 1) << end.output;
  EXPECT_NE(end.output.find("pearlfall: stopped by an error: out of memory"), std::string::npos)
      << end.output;
  for (const char* abort : {"terminate called", "Assertion", "stopped by an unknown error"})
    EXPECT_EQ(end.output.find(abort), std::string::npos) << end.output;
  if (c.bot) {
    // The bot stores the level it plays before it starts; a run stopped
    // anywhere leaves a store that opens with a level in it.
    SqliteKeyValueStore saves(store);
    std::optional<int> level = saves.Get("levelKey");
    ASSERT_TRUE(level.has_value());
    EXPECT_TRUE(*level == 5 || *level == 1) << *level;
  } else {
    EXPECT_TRUE(test::ReadFile(store) == stored) << "save.db was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Caps, OutOfMemoryProgram, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf
