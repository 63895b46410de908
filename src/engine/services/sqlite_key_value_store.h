#pragma once
// The persistent key-value store of integers, on SQLite.
//
// Values live in memory and are readable the moment they are set; Flush
// writes every pending change in one transaction (WAL journal, upsert), so a
// crash leaves the file with whole flushes only. Keys are outside input and
// only ever reach SQL as bound parameters.
//
// A file that cannot be used as the store (not a database, corrupt, another
// schema, values that are not integers) is never deleted: it is renamed to
// "<file>.unreadable-<timestamp>", the rename is reported on the error
// channel, and a fresh store is made in its place. When no file can be used
// at all, the store keeps its values in memory for the run and says so.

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

  // Flushes and closes the file; later sets stay in memory only.
  void Close();

  bool IsDurable() const { return m_Db != nullptr; }
  bool HasPendingChanges() const { return m_PendingDeleteAll || !m_Pending.empty(); }
  const std::string& Path() const { return m_Path; }
  // Where an unreadable file was moved to by this store, empty if none was.
  const std::string& KeptAsidePath() const { return m_KeptAside; }

 private:
  enum class OpenResult { Ok, Unreadable, Unavailable };
  // Opens m_Path and loads it; on failure fills `reason` and leaves m_Db null.
  // Unreadable: the file is not a store; Unavailable: it could not be reached.
  OpenResult OpenAndLoad(std::string& reason);
  bool Exec(const char* sql, std::string& error);
  bool KeepAside(const std::string& reason);
  void CloseHandle();

  std::string m_Path;
  std::string m_KeptAside;
  sqlite3* m_Db = nullptr;
  sqlite3_stmt* m_Upsert = nullptr;
  std::map<std::string, int, std::less<>> m_Values;   // what a read sees
  std::map<std::string, int, std::less<>> m_Pending;  // set since the last flush
  bool m_PendingDeleteAll = false;                    // DeleteAll since the last flush
};

}  // namespace pf
