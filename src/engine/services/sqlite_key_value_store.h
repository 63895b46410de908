#pragma once
// The persistent key-value store of integers, on SQLite.
//
// Values live in memory and are readable the moment they are set; Flush
// writes every pending change in one transaction (WAL journal, upsert), so a
// crash leaves the file with whole flushes only. Keys are outside input and
// only ever reach SQL as bound parameters.
//
// Each flush also writes a checksum of every key and value, and a file whose
// rows do not match it is treated as damaged. A store written before
// checksums is read as it is and given one at its first writable open.
//
// A flush that finds the file held by another program never waits during
// play: the changes stay pending and are tried again on later frames, and
// what is still unwritten at exit is said.
//
// A file that cannot be used as the store (not a database, corrupt, another
// schema, values that are not integers, a checksum that does not match) is
// never deleted: it is renamed to
// "<file>.unreadable-<timestamp>", the rename is reported on the error
// channel, and a fresh store is made in its place.
//
// A store that can be read but not written (a read-only file or folder, a
// full disk) is opened read-only: the stored values are read, values set
// later live in memory over them for the run, and the file is never touched.
// A flush that fails for such a cause mid-run switches to the same mode,
// keeping what was stored. Either switch is said once on the error channel.
// When no file can be used at all, the store keeps its values in memory for
// the run and says so.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/services/services.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pf {

class SqliteKeyValueStore final : public KeyValueBackend {
 public:
  // An empty path makes a memory-only store.
  explicit SqliteKeyValueStore(std::string path);
  ~SqliteKeyValueStore() override;  // flushes what is pending, then closes
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  bool Has(std::string_view key) override;
  std::optional<int> Get(std::string_view key) override;
  void Set(std::string_view key, int value) override;
  void Flush() override;
  void DeleteAll() override;

  // Flushes and closes the file; later sets stay in memory only. When
  // another program still holds the file, what could not be written is said.
  void Close();
  // Tries again, at most every quarter second and without waiting, a flush
  // that found the file held by another program. Called once a frame.
  void RetryIfDue();
  // Whether the last flush found the file held by another program (its
  // changes are pending).
  bool HeldByAnother() const { return m_HeldByOther; }

  enum class Mode {
    File,          // read and written
    ReadOnlyFile,  // read at open; later values kept in memory only
    Memory,        // nothing read or written
  };
  Mode CurrentMode() const { return m_Mode; }
  bool IsDurable() const { return m_Mode == Mode::File; }
  bool HasPendingChanges() const { return m_PendingDeleteAll || !m_Pending.empty(); }
  const std::string& Path() const { return m_Path; }
  // Where an unreadable file was moved to by this store, empty if none was.
  const std::string& KeptAsidePath() const { return m_KeptAside; }

 private:
  enum class OpenResult { Ok, Unreadable, Unavailable };
  // Opens m_Path for writing and loads it; on failure fills `reason` and
  // leaves m_Db null. Unreadable: the file is not a store; Unavailable: it
  // could not be reached or written.
  OpenResult OpenAndLoad(std::string& reason);
  // Judges the open m_Db and reads its values; `fresh` tells a file with no
  // store in it yet. Leaves the handle open either way.
  OpenResult JudgeAndLoad(bool& fresh, std::string& reason);
  OpenResult JudgeAndLoadInOneRead(bool& fresh, std::string& reason);
  // Reads the stored values without writing anything, then closes the file;
  // `writeTrouble` says why it cannot be written. Reports the outcome.
  void LoadReadOnly(const std::string& writeTrouble);
  bool ReadOnlyAttempt(bool immutable, std::string& reason);
  // Stops writing after a flush the file refused; values stay readable.
  void FallBackToMemory(const std::string& error);
  bool Exec(const char* sql, std::string& error);
  // One flush, waiting at most `waitMs` for another program to let go of
  // the file; false when the changes are still pending (or were refused).
  bool TryFlush(int waitMs);
  // Rewrites the checksum of the rows, inside the open transaction.
  bool WriteChecksum(std::string& error);
  // The pending changes, as a message lists them.
  std::string PendingSummary() const;
  bool KeepAside(const std::string& reason);
  void CloseHandle();

  std::string m_Path;
  std::string m_KeptAside;
  Mode m_Mode = Mode::Memory;
  sqlite3* m_Db = nullptr;
  int m_LastError = 0;  // the result code of the last failed Exec
  sqlite3_stmt* m_Upsert = nullptr;
  std::map<std::string, int, std::less<>> m_Values;   // what a read sees
  std::map<std::string, int, std::less<>> m_Pending;  // set since the last flush
  bool m_PendingDeleteAll = false;                    // DeleteAll since the last flush
  bool m_Unchecked = false;                           // the file is a store from before checksums
  bool m_HeldByOther = false;                         // the last flush found the file held
  bool m_OpenBusy = false;                            // the last open failed on another's lock
  std::chrono::steady_clock::time_point m_NextRetry;
};

}  // namespace pf
