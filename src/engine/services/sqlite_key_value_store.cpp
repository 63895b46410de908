#include "engine/services/sqlite_key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/log.h"
#include "core/text_excerpt.h"
#include "engine/assets/regular_file.h"
#include "engine/services/browser_seams.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// The store's own marker: a file with this user_version and the tables
// below is ours. A database with no tables at all is a store not yet written.
// Version 2 keeps a checksum of every key and value beside them (SQLite
// checks its pages, not what a row says); version 1 stores, written before
// it, are read as they are and given their checksum at the first open that
// may write.
constexpr int kSchemaVersion = 2;
constexpr int kUncheckedSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;";
constexpr const char* kCreateChecksum =
    "CREATE TABLE store_sum (id INTEGER PRIMARY KEY CHECK (id = 1), sum INTEGER NOT NULL);"
    "PRAGMA user_version = 2;";
constexpr const char* kUpsert =
    "INSERT INTO store (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kWriteChecksum =
    "INSERT INTO store_sum (id, sum) VALUES (1, ?1) ON CONFLICT (id) DO UPDATE SET sum = excluded.sum";

// How long a flush may wait for another program that holds the file: none
// during play (a frame must not stall; it is tried again on later frames),
// a little at exit, when nothing else waits.
constexpr int kPlayWaitMs = 0;
constexpr int kOpenWaitMs = 2000;
constexpr int kExitWaitMs = 2000;
constexpr auto kRetryPeriod = std::chrono::milliseconds(250);

// The checksum of a store's contents: a 64-bit FNV-1a hash of each key and
// value, summed, so the order rows are read in does not matter and a
// missing, added or changed row changes it.
class ContentsChecksum {
 public:
  void Add(std::string_view key, int value) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](unsigned char byte) {
      h ^= byte;
      h *= 0x100000001b3ull;
    };
    for (unsigned char c : key) mix(c);
    mix(0xff);  // ends the key: "ab"+1 and "a"+... differ
    auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) mix(static_cast<unsigned char>(bits >> (8 * i)));
    m_Sum += h;
  }
  // As SQLite stores it: a signed 64-bit integer with the same bits.
  sqlite3_int64 Stored() const {
    sqlite3_int64 out;
    std::memcpy(&out, &m_Sum, sizeof out);
    return out;
  }

 private:
  uint64_t m_Sum = 0x9e3779b97f4a7c15ull;  // an empty store does not sum to 0
};

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

fs::path FolderOf(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Whether this process may write the file (when it is there) and make files
// next to it (the write-ahead journal), as far as the system is concerned;
// if not, `why` names what cannot be written. Asked with the effective
// identity, the one open(2) uses.
bool FileAndFolderWritable(const std::string& path, std::string& why) {
  auto writable = [&](const std::string& p, const std::string& what) {
    if (::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0) return true;
    why = what + ": " + std::strerror(errno);
    return false;
  };
  if (Exists(path) && !writable(path, "the file")) return false;
  return writable(FolderOf(path).string(), "its folder " + FolderOf(path).string());
}

bool FileAndFolderWritable(const std::string& path) {
  std::string ignored;
  return FileAndFolderWritable(path, ignored);
}

// An SQLite URI naming `path`, every byte that could be read as URI syntax
// percent-encoded, so the path stays a path whatever it holds.
std::string FileUri(const std::string& path, const char* query) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?" + query;
}

// Whether the write-ahead journal beside `path` holds changes that were
// never copied into the file itself.
bool HasUnmergedJournal(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path + "-wal", ec);
  return !ec && size > 0;
}

// Result codes that say the file could not be reached (busy, locked, no
// permission, I/O, memory, full disk), not that its content is bad.
bool IsEnvironmentTrouble(int code) {
  switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
}

// A single integer from a one-row query; false when the query fails.
bool QueryInt(sqlite3* db, const char* sql, long long& out, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  int rc = sqlite3_step(stmt);
  bool ok = rc == SQLITE_ROW;
  if (ok)
    out = sqlite3_column_int64(stmt, 0);
  else
    error = rc == SQLITE_DONE ? "no result" : sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return ok;
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::string path) : m_Path(std::move(path)) {
  if (m_Path.empty()) return;  // memory only, by request
  // A FIFO where the store or its journal should be would block the start
  // forever in open(2), and a device would be written to: neither is
  // touched.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::string kind = NotRegularFile(m_Path + suffix);
    if (kind.empty()) continue;
    ReportError("save store: " + m_Path + suffix + " is " + kind +
                "; it is left as it is and values are kept for this run only");
    return;
  }
  std::string reason;
  // Where nothing could be saved, the file is not even opened for writing.
  // Another game opening (or making) the same store at this moment: SQLite
  // does not wait for some of the locks a journal-mode switch or a first
  // read of the journal takes, so the open is tried again for a while. This
  // is the start, not a frame.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenWaitMs);
  OpenResult result = FileAndFolderWritable(m_Path, reason) ? OpenAndLoad(reason) : OpenResult::Unavailable;
  while (result == OpenResult::Unavailable && m_OpenBusy && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    result = OpenAndLoad(reason);
  }
  if (result == OpenResult::Ok) return;
  if (result == OpenResult::Unavailable || !Exists(m_Path)) {
    // Read-only, busy, locked, a full disk, I/O trouble: the file may be
    // fine, so it is left alone, and the progress in it is played on.
    if (Exists(m_Path))
      LoadReadOnly(reason);
    else
      ReportError("save store: cannot make " + m_Path + " (" + reason +
                  "); values are kept for this run only");
    return;
  }
  if (!KeepAside(reason)) return;
  std::string again;
  if (OpenAndLoad(again) != OpenResult::Ok)
    ReportError("save store: cannot make a fresh " + m_Path + " (" + again +
                "); values are kept for this run only");
}

SqliteKeyValueStore::~SqliteKeyValueStore() { Close(); }

bool SqliteKeyValueStore::Exec(const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  m_LastError = sqlite3_extended_errcode(m_Db);
  error = message ? message : sqlite3_errmsg(m_Db);
  sqlite3_free(message);
  return false;
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::OpenAndLoad(std::string& reason) {
  m_Values.clear();
  if (sqlite3_open_v2(m_Path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    reason = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
    CloseHandle();
    return OpenResult::Unavailable;
  }
  sqlite3_busy_timeout(m_Db, kOpenWaitMs);
  sqlite3_extended_result_codes(m_Db, 1);

  // Every failure closes the handle and forgets what was read.
  auto end = [&](std::string why, OpenResult result) {
    reason = std::move(why);
    int code = m_Db ? sqlite3_extended_errcode(m_Db) & 0xff : SQLITE_OK;
    m_OpenBusy = result == OpenResult::Unavailable && (code == SQLITE_BUSY || code == SQLITE_LOCKED);
    CloseHandle();
    m_Values.clear();
    return result;
  };
  // Fails with what SQLite says about the file. "Not a database" and
  // "corrupt" mean the file itself is unusable; so does a write refused
  // although the system lets us write the file and its folder (a write
  // format this SQLite does not know: such a file could never be saved to
  // again).
  auto fail = [&](std::string why) {
    int extended = sqlite3_extended_errcode(m_Db);
    int code = extended & 0xff;
    bool formatForbidsWrites =
        code == SQLITE_READONLY && extended != SQLITE_READONLY_DIRECTORY && FileAndFolderWritable(m_Path);
    bool unusable = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || formatForbidsWrites;
    return end(std::move(why), unusable ? OpenResult::Unreadable : OpenResult::Unavailable);
  };

  bool fresh = false;
  std::string error;
  OpenResult judged = JudgeAndLoad(fresh, error);
  if (judged != OpenResult::Ok) return end(error, judged);

  // Only a file known to be a store (or empty) is written to from here on.
  if (!Exec("PRAGMA journal_mode = WAL", error)) return fail(error);
  if (!Exec("PRAGMA synchronous = FULL", error)) return fail(error);
  if (fresh || m_Unchecked) {
    // Under the write lock, the file is looked at again: another game may
    // have made (or given a checksum to) the store since it was judged.
    // Whoever comes second reads what the first wrote.
    if (!Exec("BEGIN IMMEDIATE", error)) return fail(error);
    std::string ignored;
    long long tables = 0, version = 0;
    if (!QueryInt(m_Db, "SELECT count(*) FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'", tables, error) ||
        !QueryInt(m_Db, "PRAGMA user_version", version, error)) {
      Exec("ROLLBACK", ignored);
      return fail(error);
    }
    bool stillFresh = fresh && tables == 0 && version == 0;
    bool stillUnchecked = !fresh && version == kUncheckedSchemaVersion;
    if (!stillFresh && !stillUnchecked) {
      Exec("ROLLBACK", ignored);
      OpenResult again = JudgeAndLoad(fresh, error);
      if (again != OpenResult::Ok) return end(error, again);
      if (fresh || m_Unchecked) return fail("the store changed while it was opened");
    } else {
      bool ok = (!stillFresh || Exec(kCreateSchema, error)) && Exec(kCreateChecksum, error) &&
                WriteChecksum(error) && Exec("COMMIT", error);
      if (!ok) {
        if (!sqlite3_get_autocommit(m_Db)) Exec("ROLLBACK", ignored);
        return fail(error);
      }
      m_Unchecked = false;
    }
  }

  if (sqlite3_prepare_v2(m_Db, kUpsert, -1, &m_Upsert, nullptr) != SQLITE_OK)
    return fail(sqlite3_errmsg(m_Db));
  if (sqlite3_db_readonly(m_Db, "main") == 1) {
    if (FileAndFolderWritable(m_Path)) return end("its file format forbids writes", OpenResult::Unreadable);
    // SQLite fell back to reading only (the file is write-protected): the
    // caller reads it as such.
    return end("the file is read-only", OpenResult::Unavailable);
  }
  m_Mode = Mode::File;
  return OpenResult::Ok;
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::JudgeAndLoad(bool& fresh, std::string& reason) {
  // One read transaction for every statement of the judgement: the rows and
  // their checksum are read from the same state of the file, even while
  // another game commits a flush between two of them.
  std::string error;
  if (!Exec("BEGIN", error)) {
    reason = error;
    return IsEnvironmentTrouble(m_LastError & 0xff) ? OpenResult::Unavailable : OpenResult::Unreadable;
  }
  OpenResult result = JudgeAndLoadInOneRead(fresh, reason);
  std::string ignored;
  if (!sqlite3_get_autocommit(m_Db)) Exec("COMMIT", ignored);
  return result;
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::JudgeAndLoadInOneRead(bool& fresh, std::string& reason) {
  m_Values.clear();
  // Fails while the file is being judged. The statements of that phase are
  // fixed and read only, so only trouble reaching the file leaves it alone;
  // anything else SQLite refuses, "unsupported file format" from a damaged
  // header included, comes from the content. A file left alone would never
  // be saved to again.
  auto judgeFail = [&](std::string why) {
    bool environment = IsEnvironmentTrouble(sqlite3_errcode(m_Db) & 0xff);
    reason = std::move(why);
    return environment ? OpenResult::Unavailable : OpenResult::Unreadable;
  };
  // Fails because the content is not a store, whatever SQLite thinks of it.
  auto foreign = [&](std::string why) {
    reason = std::move(why);
    return OpenResult::Unreadable;
  };

  std::string error;
  // The file is judged before anything is written to it: switching the
  // journal mode rewrites the header, and a file that turns out unreadable
  // must be kept aside exactly as it was found. The first statement that
  // reads the file tells a database from anything else.
  {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_Db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
      return judgeFail(sqlite3_errmsg(m_Db));
    int rc = sqlite3_step(stmt);
    std::string verdict =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : sqlite3_errmsg(m_Db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return judgeFail(verdict);
    if (verdict != "ok") {
      // The check's report spans lines; the error channel wants one.
      for (char& c : verdict)
        if (c == '\n' || c == '\r') c = ' ';
      if (verdict.size() > 200) verdict = verdict.substr(0, 200) + "...";
      return foreign("damaged: " + verdict);
    }
  }
  long long tables = 0, version = 0;
  if (!QueryInt(m_Db, "SELECT count(*) FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'", tables, error) ||
      !QueryInt(m_Db, "PRAGMA user_version", version, error))
    return judgeFail(error);
  fresh = tables == 0 && version == 0;
  if (!fresh && version != kSchemaVersion && version != kUncheckedSchemaVersion)
    return foreign("not a save store (schema version " + std::to_string(version) + ")");
  m_Unchecked = version == kUncheckedSchemaVersion;
  if (fresh) return OpenResult::Ok;

  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(m_Db, "SELECT key, value, typeof(key), typeof(value) FROM store", -1, &rows,
                         nullptr) != SQLITE_OK)
    return foreign(std::string("not a save store (") + sqlite3_errmsg(m_Db) + ")");
  int rc;
  ContentsChecksum sum;
  while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
    std::string keyType = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
    std::string valueType = reinterpret_cast<const char*>(sqlite3_column_text(rows, 3));
    sqlite3_int64 value = sqlite3_column_int64(rows, 1);
    if (keyType != "text" || valueType != "integer" || value < INT_MIN || value > INT_MAX) {
      sqlite3_finalize(rows);
      m_Values.clear();
      return foreign("holds an entry that is not an integer under a text key");
    }
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    int bytes = sqlite3_column_bytes(rows, 0);
    std::string keyText(key, static_cast<size_t>(bytes));
    sum.Add(keyText, static_cast<int>(value));
    m_Values.emplace(std::move(keyText), static_cast<int>(value));
  }
  sqlite3_finalize(rows);
  if (rc != SQLITE_DONE) {
    m_Values.clear();
    return judgeFail(sqlite3_errmsg(m_Db));
  }
  if (m_Unchecked) return OpenResult::Ok;
  // A changed byte can turn a value into another valid one: only the
  // checksum tells.
  long long stored = 0;
  if (!QueryInt(m_Db, "SELECT sum FROM store_sum WHERE id = 1", stored, error)) {
    m_Values.clear();
    if (IsEnvironmentTrouble(sqlite3_errcode(m_Db) & 0xff)) return judgeFail(error);
    return foreign("damaged: its checksum cannot be read (" + error + ")");
  }
  if (stored != sum.Stored()) {
    m_Values.clear();
    return foreign("damaged: its values do not match their checksum");
  }
  return OpenResult::Ok;
}

bool SqliteKeyValueStore::ReadOnlyAttempt(bool immutable, std::string& reason) {
  // Immutable: SQLite reads the file as it lies, making no journal files and
  // taking no locks, for a write-ahead store in a folder where its shared
  // memory file cannot be made. Nothing is ever written either way.
  std::string name = immutable ? FileUri(m_Path, "immutable=1") : m_Path;
  int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
  if (sqlite3_open_v2(name.c_str(), &m_Db, flags, nullptr) != SQLITE_OK) {
    reason = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
    CloseHandle();
    return false;
  }
  sqlite3_busy_timeout(m_Db, kOpenWaitMs);
  sqlite3_extended_result_codes(m_Db, 1);
  bool fresh = false;
  bool ok = JudgeAndLoad(fresh, reason) == OpenResult::Ok;
  CloseHandle();
  return ok;
}

void SqliteKeyValueStore::LoadReadOnly(const std::string& writeTrouble) {
  std::string reason;
  bool read = ReadOnlyAttempt(false, reason);
  std::string note;
  if (!read) {
    read = ReadOnlyAttempt(true, reason);
    if (read && HasUnmergedJournal(m_Path)) note = " (the last changes in " + m_Path + "-wal cannot be read)";
  }
  if (!read) {
    // The file stays exactly as it is: a folder that cannot be written is
    // no place to move it aside.
    m_Values.clear();
    ReportError("save store: " + m_Path + " cannot be written (" + writeTrouble + ") nor read (" + reason +
                "); it is left as it is and values are kept for this run only");
    return;
  }
  m_Mode = Mode::ReadOnlyFile;
  ReportError("save store: " + m_Path + " cannot be written (" + writeTrouble +
              "); progress is read from it" + note + " and new values are kept for this run only");
}

void SqliteKeyValueStore::FallBackToMemory(const std::string& error) {
  CloseHandle();
  m_Pending.clear();
  m_PendingDeleteAll = false;
  m_Mode = Mode::ReadOnlyFile;
  ReportError("save store: could not write " + m_Path + " (" + error +
              "); it keeps what was saved before and new values are kept for this run only");
}

bool SqliteKeyValueStore::WriteChecksum(std::string& error) {
  // From the rows as the file now holds them, inside the open transaction,
  // so the checksum always matches what a commit leaves.
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(m_Db, "SELECT key, value FROM store", -1, &rows, nullptr) != SQLITE_OK) {
    m_LastError = sqlite3_extended_errcode(m_Db);
    error = sqlite3_errmsg(m_Db);
    return false;
  }
  ContentsChecksum sum;
  int rc;
  while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    int bytes = sqlite3_column_bytes(rows, 0);
    sum.Add(std::string_view(key ? key : "", static_cast<size_t>(bytes)), sqlite3_column_int(rows, 1));
  }
  sqlite3_finalize(rows);
  sqlite3_stmt* write = nullptr;
  bool ok = rc == SQLITE_DONE && sqlite3_prepare_v2(m_Db, kWriteChecksum, -1, &write, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_bind_int64(write, 1, sum.Stored());
    ok = sqlite3_step(write) == SQLITE_DONE;
  }
  if (!ok) {
    m_LastError = sqlite3_extended_errcode(m_Db);
    error = sqlite3_errmsg(m_Db);
  }
  sqlite3_finalize(write);
  return ok;
}

bool SqliteKeyValueStore::KeepAside(const std::string& reason) {
  std::string base = m_Path + ".unreadable-" + Timestamp();
  std::string aside = base;
  for (int n = 1; Exists(aside) || Exists(aside + "-wal"); ++n) aside = base + "-" + std::to_string(n);

  std::error_code ec;
  fs::rename(m_Path, aside, ec);
  if (ec) {
    ReportError("save store: " + m_Path + " cannot be read (" + reason + ") and could not be moved aside (" +
                ec.message() + "); it is left as it is and values are kept for this run only");
    return false;
  }
  // The journal files belong to the old file: they go with it, so nothing of
  // it is lost and nothing of it leaks into the fresh store.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!Exists(m_Path + suffix)) continue;
    fs::rename(m_Path + suffix, aside + suffix, ec);
    if (ec) {
      ReportError("save store: could not move " + m_Path + suffix + " aside (" + ec.message() +
                  "); values are kept for this run only");
      return false;
    }
  }
  m_KeptAside = aside;
  ReportError("save store: " + m_Path + " cannot be read (" + reason + "); kept it as " + aside +
              " and started a fresh store");
  return true;
}

void SqliteKeyValueStore::CloseHandle() {
  if (m_Upsert) sqlite3_finalize(m_Upsert);
  m_Upsert = nullptr;
  if (m_Db) sqlite3_close_v2(m_Db);
  m_Db = nullptr;
}

void SqliteKeyValueStore::Close() {
  if (m_Db && HasPendingChanges()) {
    // At exit nothing else waits: another program that holds the file gets
    // a moment to let go.
    TryFlush(kExitWaitMs);
    if (HasPendingChanges()) {
      ReportError("save store: " + m_Path + " is still held by another program at exit; not saved: " +
                  PendingSummary() + " (it keeps what was saved before)");
      m_Pending.clear();
      m_PendingDeleteAll = false;
    }
  }
  CloseHandle();
}

std::string SqliteKeyValueStore::PendingSummary() const {
  std::string text = m_PendingDeleteAll ? "the clearing of every value" : "";
  size_t listed = 0;
  for (const auto& [key, value] : m_Pending) {
    if (listed == 8) {
      text += " and " + std::to_string(m_Pending.size() - listed) + " more";
      break;
    }
    text += (text.empty() ? "" : ", ") + QuoteText(key) + " = " + std::to_string(value);
    ++listed;
  }
  return text;
}

void SqliteKeyValueStore::RetryIfDue() {
  if (!m_Db || !m_HeldByOther || !HasPendingChanges()) return;
  if (std::chrono::steady_clock::now() < m_NextRetry) return;
  TryFlush(kPlayWaitMs);
}

bool SqliteKeyValueStore::Has(std::string_view key) { return m_Values.find(key) != m_Values.end(); }

std::optional<int> SqliteKeyValueStore::Get(std::string_view key) {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return std::nullopt;
  return it->second;
}

void SqliteKeyValueStore::Set(std::string_view key, int value) {
  auto it = m_Values.find(key);
  if (it != m_Values.end() && it->second == value) return;  // nothing changes on disk either
  if (it == m_Values.end())
    m_Values.emplace(std::string(key), value);
  else
    it->second = value;
  auto pending = m_Pending.find(key);
  if (pending == m_Pending.end())
    m_Pending.emplace(std::string(key), value);
  else
    pending->second = value;
}

void SqliteKeyValueStore::DeleteAll() {
  m_Values.clear();
  m_Pending.clear();
  m_PendingDeleteAll = true;
}

void SqliteKeyValueStore::Flush() {
  if (!m_Db) {
    // Nowhere to write to: the values stay readable in memory.
    m_Pending.clear();
    m_PendingDeleteAll = false;
    return;
  }
  TryFlush(kPlayWaitMs);
}

bool SqliteKeyValueStore::TryFlush(int waitMs) {
  if (!HasPendingChanges()) return true;
  sqlite3_busy_timeout(m_Db, waitMs);
  std::string error;
  m_LastError = SQLITE_OK;
  bool ok = Exec("BEGIN IMMEDIATE", error);
  if (ok && m_PendingDeleteAll) ok = Exec("DELETE FROM store", error);
  for (auto it = m_Pending.begin(); ok && it != m_Pending.end(); ++it) {
    sqlite3_reset(m_Upsert);
    sqlite3_clear_bindings(m_Upsert);
    sqlite3_bind_text(m_Upsert, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
    sqlite3_bind_int(m_Upsert, 2, it->second);
    if (sqlite3_step(m_Upsert) != SQLITE_DONE) {
      m_LastError = sqlite3_extended_errcode(m_Db);
      error = sqlite3_errmsg(m_Db);
      ok = false;
    }
  }
  sqlite3_reset(m_Upsert);
  if (ok) ok = WriteChecksum(error);
  if (ok) ok = Exec("COMMIT", error);
  if (!ok) {
    int code = m_LastError & 0xff;
    std::string ignored;
    if (!sqlite3_get_autocommit(m_Db)) Exec("ROLLBACK", ignored);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
      // Another program holds the file for now. Nothing waits for it during
      // play: the changes stay pending and are tried again on later frames
      // (RetryIfDue), and at exit.
      if (!m_HeldByOther)
        ReportError("save store: " + m_Path + " is held by another program (" + error +
                    "); the changes are kept and written as soon as it lets go");
      m_HeldByOther = true;
      m_NextRetry = std::chrono::steady_clock::now() + kRetryPeriod;
      return false;
    }
    // A full disk, a file turned read-only, an I/O error: the file keeps
    // what it holds (the transaction was rolled back) and takes no more.
    FallBackToMemory(error);
    return false;
  }
  m_Pending.clear();
  m_PendingDeleteAll = false;
  if (m_HeldByOther) {
    m_HeldByOther = false;
    ReportError("save store: wrote the kept changes to " + m_Path + " once the other program let go of it");
  }
  SyncDataFolderToBrowser();  // in the browser the file is durable once copied
  return true;
}

}  // namespace pf
