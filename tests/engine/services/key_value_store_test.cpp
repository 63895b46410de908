#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "core/log.h"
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

// Runs SQL on the file behind the store's back, as a change no one made
// through the game would be.
void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The store's file after `sql` was run on a valid store.
std::string ValidStoreChangedBy(const std::string& path, const char* sql) {
  WriteValidStore(path);
  Sql(path, sql);
  return test::ReadFile(path);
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
    // Changes SQLite's own checks cannot see: only the checksum tells them.
    {"one byte of a value changed",
     [](const std::string& path) {
       WriteValidStore(path);
       std::string bytes = test::ReadFile(path);
       // A value from 2 to 127 is stored as one byte right after its key.
       const std::string key = "entry-77" + std::string(40, 'x');
       size_t at = bytes.find(key);
       EXPECT_NE(at, std::string::npos);
       at += key.size();
       EXPECT_EQ(bytes[at], 77);
       bytes[at] = 78;
       return bytes;
     }},
    {"a value changed by another program",
     [](const std::string& path) {
       return ValidStoreChangedBy(path, "UPDATE store SET value = 3 WHERE key LIKE 'entry-9x%'");
     }},
    {"a row gone",
     [](const std::string& path) {
       return ValidStoreChangedBy(path, "DELETE FROM store WHERE key LIKE 'entry-1x%'");
     }},
    {"the checksum changed",
     [](const std::string& path) { return ValidStoreChangedBy(path, "UPDATE store_sum SET sum = sum + 1"); }},
    {"the checksum gone",
     [](const std::string& path) { return ValidStoreChangedBy(path, "DROP TABLE store_sum"); }},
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

// A store written before values had a checksum (version 1) is read as it is,
// with no message, and given its checksum when it may be written; a
// write-protected one is read and left byte for byte as it was.
TEST_F(KeyValueStoreTest, StoreFromBeforeChecksumsIsReadAndGivenOne) {
  for (bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "writable" : "write-protected");
    TempFolder folder;
    const std::string path = folder / "save.db";
    Sql(path,
        "PRAGMA journal_mode = WAL;"
        "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "PRAGMA user_version = 1;"
        "INSERT INTO store VALUES ('levelKey', 5), ('highScoreKey', 90);");
    const std::string found = test::ReadFile(path);
    ErrorCapture errors;
    {
      std::unique_ptr<test::HonourFilePermissions> honour;
      if (!writable) {
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        honour = std::make_unique<test::HonourFilePermissions>();
        if (!honour->Honoured()) GTEST_SKIP() << "file permissions cannot bind this process";
      }
      SqliteKeyValueStore store(path);
      EXPECT_EQ(store.Get("levelKey"), 5);
      EXPECT_EQ(store.Get("highScoreKey"), 90);
    }
    ::chmod(path.c_str(), 0644);
    if (writable) {
      EXPECT_TRUE(errors.Lines().empty()) << errors.Lines().front();
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
      sqlite3_stmt* stmt = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(
                    db, "SELECT (SELECT count(*) FROM store_sum), user_version FROM pragma_user_version", -1,
                    &stmt, nullptr),
                SQLITE_OK);
      ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
      EXPECT_EQ(sqlite3_column_int(stmt, 0), 1) << "the checksum was written";
      EXPECT_EQ(sqlite3_column_int(stmt, 1), 2);
      sqlite3_finalize(stmt);
      sqlite3_close(db);
      SqliteKeyValueStore again(path);
      EXPECT_EQ(again.Get("levelKey"), 5) << "and it matches";
      EXPECT_TRUE(again.KeptAsidePath().empty());
    } else {
      EXPECT_TRUE(test::ReadFile(path) == found) << "a store that cannot be written is not touched";
    }
  }
}

// Games started at the same moment on an empty folder each make or find the
// store: none is refused ("table store already exists"), and every one's
// values are kept.
TEST_F(KeyValueStoreTest, StoresMadeAtOnceByManyProcessesAreOneStore) {
  constexpr int kProcesses = 4;
  for (int round = 0; round < 8; ++round) {
    TempFolder folder;
    const std::string path = folder / "save.db";
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(gate[1]);
        char go;
        if (::read(gate[0], &go, 1) != 0) _exit(3);  // all start when the gate closes
        // Waiting for one another is fine; a refusal or a lost value is not.
        bool refused = false;
        AddErrorSink([&refused](const std::string& line) {
          for (const char* bad : {"cannot", "not saved", "already exists"}) {
            if (line.find(bad) == std::string::npos) continue;
            refused = true;
            std::fprintf(stderr, "%s\n", line.c_str());  // into the test's output, for the failure
          }
        });
        SetErrorConsoleOutput(false);
        SqliteKeyValueStore store(path);
        bool writable = store.CurrentMode() == SqliteKeyValueStore::Mode::File;
        store.Set("process-" + std::to_string(i), i + 1);
        store.Flush();
        store.Close();  // what the flush could not write yet, it writes here
        _exit(writable && !refused ? 0 : 1);
      }
      children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // opens the gate for all at once
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "round " << round << ": a process was refused";
    }
    SqliteKeyValueStore store(path);
    for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(store.Get("process-" + std::to_string(i)), i + 1) << round;
    EXPECT_TRUE(test::FilesStartingWith(folder.Path(), "save.db.unreadable").empty());
  }
}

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
