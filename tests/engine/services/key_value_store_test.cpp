#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/services/services.h"
#include "engine/runtime/system_factories.h"
#include "engine/services/service_test_support.h"
#include "engine/services/sqlite_key_value_store.h"

namespace pf {
namespace {

using test::ErrorCapture;
using test::TempFolder;

class KeyValueStoreTest : public ::testing::Test {
 protected:
  std::string StorePath() const { return m_Folder / "save.db"; }
  TempFolder m_Folder;
};

TEST_F(KeyValueStoreTest, SetValueIsReadableAtOnceButReachesTheFileOnlyWhenFlushed) {
  SqliteKeyValueStore store(StorePath());
  EXPECT_FALSE(store.Has("levelKey"));
  EXPECT_EQ(store.Get("levelKey"), std::nullopt);
  store.Set("levelKey", 3);
  EXPECT_TRUE(store.Has("levelKey"));
  EXPECT_EQ(store.Get("levelKey"), 3);
  {
    SqliteKeyValueStore other(StorePath());  // what another run would read now
    EXPECT_FALSE(other.Has("levelKey"));
  }
  store.Flush();
  SqliteKeyValueStore other(StorePath());
  EXPECT_EQ(other.Get("levelKey"), 3);
}

TEST_F(KeyValueStoreTest, FlushedValuesSurviveReopeningAndLaterSetsOverwrite) {
  {
    SqliteKeyValueStore store(StorePath());
    store.Set("levelKey", 12);
    store.Set("highScoreKey", 250);
    store.Flush();
    store.Set("levelKey", 13);
    store.Flush();
    store.Set("highScoreKey", -4);
    store.Flush();
  }
  SqliteKeyValueStore reopened(StorePath());
  EXPECT_TRUE(reopened.IsDurable());
  EXPECT_EQ(reopened.Get("levelKey"), 13);
  EXPECT_EQ(reopened.Get("highScoreKey"), -4);
  EXPECT_FALSE(reopened.HasPendingChanges());
}

TEST_F(KeyValueStoreTest, ExtremeIntegersRoundTrip) {
  {
    SqliteKeyValueStore store(StorePath());
    store.Set("min", INT_MIN);
    store.Set("max", INT_MAX);
    store.Set("zero", 0);
    store.Flush();
  }
  SqliteKeyValueStore reopened(StorePath());
  EXPECT_EQ(reopened.Get("min"), INT_MIN);
  EXPECT_EQ(reopened.Get("max"), INT_MAX);
  EXPECT_EQ(reopened.Get("zero"), 0);
}

TEST_F(KeyValueStoreTest, DeleteAllEmptiesAtOnceAndOnDiskAtTheNextFlush) {
  SqliteKeyValueStore store(StorePath());
  store.Set("levelKey", 5);
  store.Set("highScoreKey", 90);
  store.Flush();

  store.DeleteAll();
  EXPECT_FALSE(store.Has("levelKey"));
  EXPECT_FALSE(store.Has("highScoreKey"));
  {
    SqliteKeyValueStore other(StorePath());
    EXPECT_EQ(other.Get("levelKey"), 5) << "not flushed yet";
  }
  store.Set("levelKey", 1);  // written after the clear, kept by the same flush
  store.Flush();
  SqliteKeyValueStore other(StorePath());
  EXPECT_EQ(other.Get("levelKey"), 1);
  EXPECT_FALSE(other.Has("highScoreKey"));
}

TEST_F(KeyValueStoreTest, KeysThatLookLikeSqlAreStoredVerbatim) {
  const std::vector<std::string> keys = {
      "levelKey",
      "'; DROP TABLE store; --",
      "x') ON CONFLICT DO NOTHING; --",
      "\"quoted\"",
      "%",
      "_",
      "level%",
      "",
      "key with spaces",
      "caf\xc3\xa9 \xe2\x98\x95",
      std::string("nul\0inside", 10),
      std::string(2000, 'k'),
  };
  {
    SqliteKeyValueStore store(StorePath());
    for (size_t i = 0; i < keys.size(); ++i) store.Set(keys[i], static_cast<int>(i) + 100);
    store.Flush();
  }
  SqliteKeyValueStore reopened(StorePath());
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(reopened.Get(keys[i]), static_cast<int>(i) + 100) << "key #" << i;
  EXPECT_FALSE(reopened.Has("level")) << "wildcards must not match other keys";
  EXPECT_FALSE(reopened.Has("nul"));
}

TEST_F(KeyValueStoreTest, EmptyFileIsAFreshStoreNotAnError) {
  test::WriteFile(StorePath(), "");
  ErrorCapture errors;
  SqliteKeyValueStore store(StorePath());
  EXPECT_TRUE(store.IsDurable());
  EXPECT_TRUE(errors.Lines().empty());
  EXPECT_TRUE(test::FilesStartingWith(m_Folder.Path(), "save.db.unreadable").empty());
}

// Writes a real store with enough entries to fill several pages, closed cleanly.
void WriteValidStore(const std::string& path) {
  SqliteKeyValueStore store(path);
  for (int i = 0; i < 400; ++i) store.Set("entry-" + std::to_string(i) + std::string(40, 'x'), i);
  store.Flush();
}

void Patch(std::string& bytes, size_t offset, const std::string& with) {
  ASSERT_LE(offset + with.size(), bytes.size());
  bytes.replace(offset, with.size(), with);
}

// A real store whose table has another name: a database of some other program.
std::string ForeignTables(const std::string& path) {
  WriteValidStore(path);
  std::string bytes = test::ReadFile(path);
  std::string page1 = bytes.substr(0, 4096);
  for (size_t at; (at = page1.find("store")) != std::string::npos;) page1.replace(at, 5, "stork");
  bytes.replace(0, 4096, page1);
  return bytes;
}

struct UnreadableCase {
  const char* name;
  std::string (*make)(const std::string& path);  // returns the bytes to leave in the file
};

const UnreadableCase kUnreadable[] = {
    {"text file",
     [](const std::string&) { return std::string("levelKey=4\nhighScoreKey=10\nthis is not a database\n"); }},
    {"damaged header",
     [](const std::string& path) {
       WriteValidStore(path);
       std::string bytes = test::ReadFile(path);
       Patch(bytes, 0, "garbage garbage!");
       return bytes;
     }},
    {"damaged table page",
     [](const std::string& path) {
       WriteValidStore(path);
       std::string bytes = test::ReadFile(path);
       Patch(bytes, 4096, std::string(64, '\xff'));  // the b-tree header of page 2
       return bytes;
     }},
    {"unsupported header fields",
     [](const std::string& path) {
       // SQLite refuses it as "unsupported file format", not as corrupt; left
       // alone, the game could never save again.
       WriteValidStore(path);
       std::string bytes = test::ReadFile(path);
       Patch(bytes, 44, "DDDD");  // schema format number
       return bytes;
     }},
    {"unknown write format",
     [](const std::string& path) {
       // SQLite opens it but refuses every write ("attempt to write a readonly
       // database") although the file and its folder are writable.
       WriteValidStore(path);
       std::string bytes = test::ReadFile(path);
       Patch(bytes, 18, "\x04");  // file format write version
       return bytes;
     }},
    {"unknown write format in rollback mode",
     [](const std::string& path) {
       // Here it is the switch to write-ahead mode that is refused.
       WriteValidStore(path);
       std::string bytes = test::ReadFile(path);
       Patch(bytes, 18, "\x04\x01");  // write version 4, read version 1
       return bytes;
     }},
    {"other schema version",
     [](const std::string& path) {
       WriteValidStore(path);
       std::string bytes = test::ReadFile(path);
       Patch(bytes, 60, std::string("\0\0\0\x07", 4));  // user_version 7
       return bytes;
     }},
    {"another program's tables", [](const std::string& path) { return ForeignTables(path); }},
    {"another program's rollback-journal database",
     [](const std::string& path) {
       // Opening it in write-ahead mode would rewrite its header: the file
       // must be judged before anything is written to it.
       std::string bytes = ForeignTables(path);
       Patch(bytes, 18, "\x01\x01");  // file format: rollback journal
       return bytes;
     }},
};

class UnreadableStoreTest : public KeyValueStoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableStoreTest, IsKeptAsideReportedAndReplacedByAFreshStore) {
  std::string bytes = GetParam().make(StorePath());
  test::WriteFile(StorePath(), bytes);

  ErrorCapture errors;
  {
    SqliteKeyValueStore store(StorePath());
    EXPECT_TRUE(store.IsDurable());
    EXPECT_FALSE(store.Has("levelKey"));
    EXPECT_FALSE(store.Has("entry-1" + std::string(40, 'x')));

    auto aside = test::FilesStartingWith(m_Folder.Path(), "save.db.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(m_Folder / aside[0], store.KeptAsidePath());
    // Compared as a flag: a failure would print a whole database.
    EXPECT_TRUE(test::ReadFile(m_Folder / aside[0]) == bytes) << "the old file is kept byte for byte";
    ASSERT_EQ(errors.Lines().size(), 1u);
    EXPECT_NE(errors.Lines()[0].find(StorePath()), std::string::npos) << errors.Lines()[0];
    EXPECT_NE(errors.Lines()[0].find(aside[0]), std::string::npos) << errors.Lines()[0];

    store.Set("levelKey", 2);
    store.Flush();
  }
  SqliteKeyValueStore reopened(StorePath());
  EXPECT_EQ(reopened.Get("levelKey"), 2);
  EXPECT_EQ(errors.Lines().size(), 1u) << "the fresh store opens cleanly";
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableStoreTest, ::testing::ValuesIn(kUnreadable), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST_F(KeyValueStoreTest, SecondUnreadableFileGetsItsOwnAsideName) {
  ErrorCapture errors;
  test::WriteFile(StorePath(), "first broken file, not a database at all........");
  { SqliteKeyValueStore store(StorePath()); }
  test::WriteFile(StorePath(), "second broken file, not a database either.......");
  { SqliteKeyValueStore store(StorePath()); }
  auto aside = test::FilesStartingWith(m_Folder.Path(), "save.db.unreadable-");
  ASSERT_EQ(aside.size(), 2u);
  std::string a = test::ReadFile(m_Folder / aside[0]), b = test::ReadFile(m_Folder / aside[1]);
  EXPECT_NE(a, b);
  EXPECT_EQ(errors.Lines().size(), 2u);
}

TEST_F(KeyValueStoreTest, UnreachableFolderKeepsValuesInMemoryAndReports) {
  ErrorCapture errors;
  SqliteKeyValueStore store(m_Folder / "missing-folder/save.db");
  EXPECT_FALSE(store.IsDurable());
  EXPECT_TRUE(errors.Contains("missing-folder/save.db"));
  store.Set("levelKey", 4);
  store.Flush();
  EXPECT_EQ(store.Get("levelKey"), 4);
}

// A process that dies without a clean exit keeps every flushed value and
// none that was only set.
TEST_F(KeyValueStoreTest, ProcessDyingWithoutShutdownKeepsOnlyFlushedValues) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* store = new SqliteKeyValueStore(StorePath());  // never destroyed: no clean exit
    store->Set("flushed", 1);
    store->Flush();
    store->Set("pending", 2);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  SqliteKeyValueStore store(StorePath());
  EXPECT_EQ(store.Get("flushed"), 1);
  EXPECT_FALSE(store.Has("pending"));
}

// Killed in the middle of a stream of flushes, the file holds whole flushes:
// the two keys written by every flush always agree.
TEST_F(KeyValueStoreTest, KillDuringFlushesLeavesWholeFlushesOnly) {
  for (int round = 0; round < 3; ++round) {
    // The child tells when its first flush is done, so that a slow machine
    // never kills it before it has written anything.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      auto* store = new SqliteKeyValueStore(StorePath());
      for (int i = 1;; ++i) {
        store->Set("a", i);
        store->Set("b", i);
        store->Flush();
        if (i == 1) {
          char byte = 1;
          (void)!write(ready[1], &byte, 1);
          close(ready[1]);
        }
      }
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 30 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    ErrorCapture errors;
    SqliteKeyValueStore store(StorePath());
    EXPECT_TRUE(errors.Lines().empty());
    ASSERT_TRUE(store.Has("a"));
    EXPECT_GT(*store.Get("a"), 0);
    EXPECT_EQ(store.Get("a"), store.Get("b"));
  }
}

TEST_F(KeyValueStoreTest, FacadeUsesTheInstalledStoreAndShutdownFlushesPendingValues) {
  ASSERT_TRUE(InstallDesktopServices(m_Folder.Path()));
  KeyValueStore::SetInt("levelKey", 7);
  EXPECT_TRUE(KeyValueStore::HasKey("levelKey"));
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 7);
  EXPECT_EQ(KeyValueStore::GetInt("highScoreKey"), 0);
  EXPECT_EQ(KeyValueStore::GetInt("highScoreKey", -1), -1);
  ShutdownDesktopServices();
  EXPECT_EQ(GetServices().store, nullptr);

  SqliteKeyValueStore onDisk(StorePath());
  EXPECT_EQ(onDisk.Get("levelKey"), 7);
}

}  // namespace
}  // namespace pf
