// How the saves behave in each environment a phone or desktop may give
// them: the stored level is always played on, a store that cannot take
// writes is never touched, and what is not saved is said once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/services/services.h"
#include "engine/runtime/system_factories.h"
#include "engine/services/desktop_services.h"
#include "engine/services/service_test_support.h"
#include "engine/services/sqlite_key_value_store.h"

namespace pf {
namespace {

using Mode = SqliteKeyValueStore::Mode;
using test::ErrorCapture;
using test::TempFolder;

enum class Trouble {
  None,
  ReadOnlyFile,           // save.db is write-protected, its folder is not
  ReadOnlyFolder,         // the data folder is write-protected, save.db is not
  ReadOnlyFileAndFolder,  // both
  CrashJournalReadOnly,   // the last flush is still in save.db-wal, the folder is write-protected
  FolderCannotBeMade,     // a file stands where the data folder's parent should be
  DiskFullFromStart,      // every write fails, from the first
  DiskFillsMidRun,        // writes fail after a first good flush
};

struct StoreModeCase {
  const char* name;
  Trouble trouble;
  Mode modeAtStart;
  int levelRead;     // the level the game reads at start (0: none stored)
  Mode modeAtEnd;    // after sets and flushes
  bool fileKept;     // save.db byte for byte as found, after the run
  int levelAfter;    // what the next run, with the trouble gone, reads
  const char* said;  // text of the one line said about the saves, "" for none
};

const StoreModeCase kCases[] = {
    {"writable", Trouble::None, Mode::File, 5, Mode::File, false, 8, ""},
    {"read_only_file", Trouble::ReadOnlyFile, Mode::ReadOnlyFile, 5, Mode::ReadOnlyFile, true, 5,
     "progress is read from it and new values are kept for this run only"},
    {"read_only_folder", Trouble::ReadOnlyFolder, Mode::ReadOnlyFile, 5, Mode::ReadOnlyFile, true, 5,
     "progress is read from it and new values are kept for this run only"},
    {"read_only_file_and_folder", Trouble::ReadOnlyFileAndFolder, Mode::ReadOnlyFile, 5, Mode::ReadOnlyFile,
     true, 5, "progress is read from it and new values are kept for this run only"},
    {"journal_left_by_a_crash_in_a_read_only_folder", Trouble::CrashJournalReadOnly, Mode::ReadOnlyFile, 5,
     Mode::ReadOnlyFile, true, 5, "new values are kept for this run only"},
    {"folder_cannot_be_made", Trouble::FolderCannotBeMade, Mode::Memory, 0, Mode::Memory, true, 5,
     "progress, analytics and haptics are kept for this run only"},
    {"disk_full_from_the_start", Trouble::DiskFullFromStart, Mode::File, 5, Mode::ReadOnlyFile, true, 5,
     "it keeps what was saved before and new values are kept for this run only"},
    {"disk_fills_mid_run", Trouble::DiskFillsMidRun, Mode::File, 5, Mode::ReadOnlyFile, false, 6,
     "it keeps what was saved before and new values are kept for this run only"},
};

class StoreModes : public ::testing::TestWithParam<StoreModeCase> {
 protected:
  void TearDown() override {
    // Permissions back, so the folder can be removed.
    ::chmod(m_Data.c_str(), 0755);
    ::chmod(StorePath().c_str(), 0644);
  }
  std::string StorePath() const { return m_Data + "/" + kStoreFileName; }

  TempFolder m_Root;
  std::string m_Data = m_Root / "data";
};

// A store at level 5, closed cleanly; or, with `crash`, one whose last flush
// is still in the write-ahead journal, as a killed run leaves it.
void WriteStoreAtLevel5(const std::string& path, bool crash) {
  if (!crash) {
    SqliteKeyValueStore store(path);
    store.Set("levelKey", 5);
    store.Set("highScoreKey", 90);
    store.Flush();
    return;
  }
  { SqliteKeyValueStore first(path); }  // the schema, merged into the file
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* store = new SqliteKeyValueStore(path);  // never closed
    store->Set("levelKey", 5);
    store->Set("highScoreKey", 90);
    store->Flush();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
}

TEST_P(StoreModes, TheStoredLevelIsPlayedOnAndWhatCannotBeSavedIsSaidOnce) {
  const StoreModeCase& c = GetParam();
  ASSERT_TRUE(std::filesystem::create_directories(m_Data + "/Screenshots"));
  WriteStoreAtLevel5(StorePath(), c.trouble == Trouble::CrashJournalReadOnly);
  const std::string found = test::ReadFile(StorePath());
  ASSERT_FALSE(found.empty());

  std::string installAt = m_Data;
  if (c.trouble == Trouble::ReadOnlyFile || c.trouble == Trouble::ReadOnlyFileAndFolder) {
    ASSERT_EQ(::chmod(StorePath().c_str(), 0444), 0);
  }
  if (c.trouble == Trouble::ReadOnlyFolder || c.trouble == Trouble::ReadOnlyFileAndFolder ||
      c.trouble == Trouble::CrashJournalReadOnly) {
    ASSERT_EQ(::chmod(m_Data.c_str(), 0555), 0);
  }
  if (c.trouble == Trouble::FolderCannotBeMade) {
    test::WriteFile(m_Root / "blocked", "a file where a folder should be");
    installAt = m_Root / "blocked/data";
  }

  {
    test::HonourFilePermissions permissions;
    if (!permissions.Honoured()) GTEST_SKIP() << "file permissions cannot bind this process";
    std::unique_ptr<test::FullDiskSimulation> disk;
    if (c.trouble == Trouble::DiskFullFromStart || c.trouble == Trouble::DiskFillsMidRun)
      disk = std::make_unique<test::FullDiskSimulation>();
    if (c.trouble == Trouble::DiskFullFromStart) disk->Fill();

    ErrorCapture errors;
    InstallDesktopServices(installAt);
    ASSERT_NE(DesktopStore(), nullptr);
    EXPECT_EQ(DesktopStore()->CurrentMode(), c.modeAtStart);
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), c.levelRead);

    KeyValueStore::SetInt("levelKey", 6);
    KeyValueStore::Flush();
    if (c.trouble == Trouble::DiskFillsMidRun) disk->Fill();
    KeyValueStore::SetInt("levelKey", 7);
    KeyValueStore::Flush();
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 7) << "a value set is read back whatever the file does";
    KeyValueStore::SetInt("levelKey", 8);
    KeyValueStore::Flush();
    EXPECT_EQ(DesktopStore()->CurrentMode(), c.modeAtEnd);
    ShutdownDesktopServices();
    if (disk) {
      EXPECT_GT(disk->RefusedWrites(), 0) << "the full disk was met";
    }

    std::vector<std::string> said;
    for (const std::string& line : errors.Lines()) {
      if (line.find("save store:") != std::string::npos || line.find("data folder:") != std::string::npos)
        said.push_back(line);
    }
    if (*c.said == '\0') {
      EXPECT_TRUE(said.empty()) << said.front();
    } else {
      ASSERT_EQ(said.size(), 1u) << "said once: " << testing::PrintToString(said);
      EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
      if (c.trouble != Trouble::FolderCannotBeMade) {
        EXPECT_NE(said[0].find(StorePath()), std::string::npos) << said[0];
      }
    }
  }

  // Compared as a flag: a failure would print a whole database.
  if (c.fileKept) {
    EXPECT_TRUE(test::ReadFile(StorePath()) == found) << "save.db was changed";
  }
  TearDown();
  SqliteKeyValueStore next(StorePath());
  EXPECT_EQ(next.Get("levelKey"), c.levelAfter);
  EXPECT_EQ(next.Get("highScoreKey"), 90);
}

INSTANTIATE_TEST_SUITE_P(Environments, StoreModes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Another program holds the store's write lock (a second game, a backup, a
// tool with the file open). A flush during play never waits for it; what it
// kept back is written on a later frame once the file is free, or, if it is
// still held at exit, the exit says what was not saved.
struct HeldCase {
  const char* name;
  bool letsGoDuringPlay;  // the holder lets go before the game ends
  int levelAfter;         // what the next run reads
  const char* saidAtEnd;  // the last line said about the saves
};

const HeldCase kHeldCases[] = {
    {"lets_go_during_play", true, 8, "wrote the kept changes to"},
    {"still_held_at_exit", false, 5,
     "is still held by another program at exit; not saved: \"levelKey\" = 8 (it keeps what was saved "
     "before)"},
};

class HeldByAnotherProgram : public ::testing::TestWithParam<HeldCase> {
 protected:
  TempFolder m_Root;
  std::string m_Data = m_Root / "data";
};

// Holds the write lock of the store at `path` while alive.
class StoreHolder {
 public:
  explicit StoreHolder(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &m_Db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(m_Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~StoreHolder() { LetGo(); }
  void LetGo() {
    if (m_Db) sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (m_Db) sqlite3_close(m_Db);
    m_Db = nullptr;
  }

 private:
  sqlite3* m_Db = nullptr;
};

TEST_P(HeldByAnotherProgram, FlushesNeverWaitAndTheExitSaysWhatWasNotSaved) {
  const HeldCase& c = GetParam();
  ASSERT_TRUE(std::filesystem::create_directories(m_Data));
  WriteStoreAtLevel5(m_Data + "/" + kStoreFileName, false);
  ErrorCapture errors;
  InstallDesktopServices(m_Data);
  ASSERT_EQ(DesktopStore()->CurrentMode(), Mode::File);
  auto holder = std::make_unique<StoreHolder>(m_Data + "/" + kStoreFileName);

  for (int level = 6; level <= 8; ++level) {
    auto started = std::chrono::steady_clock::now();
    KeyValueStore::SetInt("levelKey", level);
    KeyValueStore::Flush();
    RetryPendingSaves();
    // A flush used to wait two seconds for the lock; a frame lasts 16 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500))
        << "the flush waited";
    EXPECT_TRUE(DesktopStore()->HeldByAnother());
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), level) << "the game reads what it set";
  }
  if (c.letsGoDuringPlay) {
    holder->LetGo();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past the retry period
    RetryPendingSaves();                                          // as the next frame does
    EXPECT_FALSE(DesktopStore()->HeldByAnother());
    EXPECT_FALSE(DesktopStore()->HasPendingChanges());
  }
  ShutdownDesktopServices();
  holder.reset();

  std::vector<std::string> said;
  for (const std::string& line : errors.Lines())
    if (line.find("save store:") != std::string::npos) said.push_back(line);
  ASSERT_EQ(said.size(), 2u) << testing::PrintToString(said);
  EXPECT_NE(said[0].find("is held by another program"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("the changes are kept and written as soon as it lets go"), std::string::npos);
  EXPECT_NE(said[1].find(c.saidAtEnd), std::string::npos) << said[1];
  SqliteKeyValueStore next(m_Data + "/" + kStoreFileName);
  EXPECT_EQ(next.Get("levelKey"), c.levelAfter);
  EXPECT_EQ(next.Get("highScoreKey"), 90);
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldByAnotherProgram, ::testing::ValuesIn(kHeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf
