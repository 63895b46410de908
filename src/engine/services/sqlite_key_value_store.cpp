#include "engine/services/sqlite_key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/log.h"
#include "engine/assets/regular_file.h"
#include "engine/services/browser_seams.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// The store's own marker: a file with this user_version and the table below
// is ours. A database with no tables at all is a store not yet written.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";
constexpr const char* kUpsert =
    "INSERT INTO store (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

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
  OpenResult result = FileAndFolderWritable(m_Path, reason) ? OpenAndLoad(reason) : OpenResult::Unavailable;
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
  sqlite3_busy_timeout(m_Db, 2000);
  sqlite3_extended_result_codes(m_Db, 1);

  // Every failure closes the handle and forgets what was read.
  auto end = [&](std::string why, OpenResult result) {
    reason = std::move(why);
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
  if (fresh) {
    if (!Exec("BEGIN IMMEDIATE", error)) return fail(error);
    if (!Exec(kCreateSchema, error)) {
      std::string ignored;
      Exec("ROLLBACK", ignored);
      return fail(error);
    }
    if (!Exec("COMMIT", error)) return fail(error);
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
  if (!fresh && version != kSchemaVersion)
    return foreign("not a save store (schema version " + std::to_string(version) + ")");
  if (fresh) return OpenResult::Ok;

  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(m_Db, "SELECT key, value, typeof(key), typeof(value) FROM store", -1, &rows,
                         nullptr) != SQLITE_OK)
    return foreign(std::string("not a save store (") + sqlite3_errmsg(m_Db) + ")");
  int rc;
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
    m_Values.emplace(std::string(key, static_cast<size_t>(bytes)), static_cast<int>(value));
  }
  sqlite3_finalize(rows);
  if (rc != SQLITE_DONE) {
    m_Values.clear();
    return judgeFail(sqlite3_errmsg(m_Db));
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
  sqlite3_busy_timeout(m_Db, 2000);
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
  Flush();
  CloseHandle();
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
  if (!HasPendingChanges()) return;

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
  if (ok) ok = Exec("COMMIT", error);
  if (!ok) {
    int code = m_LastError & 0xff;
    std::string ignored;
    if (!sqlite3_get_autocommit(m_Db)) Exec("ROLLBACK", ignored);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
      // Another program holds the file for now: the changes stay pending
      // and the next flush (or the one at exit) retries.
      ReportError("save store: could not write " + m_Path + " (" + error + "); will try again");
      return;
    }
    // A full disk, a file turned read-only, an I/O error: the file keeps
    // what it holds (the transaction was rolled back) and takes no more.
    FallBackToMemory(error);
    return;
  }
  m_Pending.clear();
  m_PendingDeleteAll = false;
  SyncDataFolderToBrowser();  // in the browser the file is durable once copied
}

}  // namespace pf
