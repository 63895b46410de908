// The program on a data folder it cannot write: it plays on from the stored
// level, says once what is not saved, and leaves the saves as they were.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/sqlite_key_value_store.h"
#include "harness/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

constexpr int kCannotHonourPermissions = 77;

// Runs the program with `args`; its stderr goes to `errFile`. As root, the
// override of file permissions is taken out of the child's reach first, so
// a write-protected folder binds it as it binds a player.
int RunProgram(const std::vector<std::string>& args, const std::string& errFile) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (geteuid() == 0 && prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0)
      _exit(kCannotHonourPermissions);
    FILE* err = std::freopen(errFile.c_str(), "w", stderr);
    FILE* out = std::freopen("/dev/null", "w", stdout);
    if (!err || !out) _exit(126);
    std::vector<char*> argv;
    std::string program = PF_PROGRAM_PATH;
    argv.push_back(program.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct FolderCase {
  const char* name;
  bool readOnlyFolder;      // the data folder holds a store at level 5 and cannot be written
  bool folderCannotBeMade;  // a file stands where the data folder's parent should be
  const char* level;        // the level scene the run plays
  const char* said;         // the line said once about what is not saved
};

const FolderCase kCases[] = {
    {"read_only_folder_with_a_store_at_level_5", true, false, "Scene5",
     "progress is read from it and new values are kept for this run only"},
    {"folder_cannot_be_made", false, true, "Scene1",
     "progress, analytics and haptics are kept for this run only"},
};

class DataFolderProgram : public ::testing::TestWithParam<FolderCase> {
 protected:
  // The folder goes after TearDown has made it writable again.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(m_Root + "/data", fs::perms::owner_all, fs::perm_options::add, ec);
  }
  test::TempFolder m_Folder;
  std::string m_Root = m_Folder.Path();
};

TEST_P(DataFolderProgram, PlaysOnFromTheStoredLevelAndLeavesTheSavesAlone) {
  const FolderCase& c = GetParam();
  std::string data = m_Root + "/data";
  std::string store = data + "/save.db";
  std::string found;
  if (c.readOnlyFolder) {
    fs::create_directories(data + "/Screenshots");
    {
      SqliteKeyValueStore saves(store);
      saves.Set("levelKey", 5);
      saves.Flush();
    }
    found = test::ReadFile(store);
    ASSERT_FALSE(found.empty());
    ASSERT_EQ(::chmod(store.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
  }
  if (c.folderCannotBeMade) {
    std::ofstream(m_Root + "/blocked") << "a file where a folder should be";
    data = m_Root + "/blocked/data";
  }

  std::string report = m_Root + "/report.json", err = m_Root + "/stderr.txt";
  int code = RunProgram({"--headless", "--frames", "30", "--data-dir", data, "--report", report}, err);
  if (code == kCannotHonourPermissions) GTEST_SKIP() << "file permissions cannot bind the program";
  std::string said = test::ReadFile(err);
  EXPECT_EQ(code, 0) << said;

  nlohmann::json j = nlohmann::json::parse(test::ReadFile(report), nullptr, false);
  ASSERT_TRUE(j.is_object()) << "no report; stderr:\n" << said;
  std::vector<std::string> scenes = j["scenes"].get<std::vector<std::string>>();
  ASSERT_EQ(scenes.size(), 2u) << j.dump();
  EXPECT_EQ(scenes[0], "Scene0");
  EXPECT_EQ(scenes[1], c.level) << said;
  EXPECT_EQ(Count(said, c.said), 1) << said;
  if (c.readOnlyFolder) {
    // Compared as a flag: a failure would print a whole database.
    EXPECT_TRUE(test::ReadFile(store) == found) << "save.db was changed";
    EXPECT_FALSE(fs::exists(store + "-wal"));
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, DataFolderProgram, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf
