#include "platform/desktop/sqlite_preferences.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <pwd.h>
#include <system_error>

#include "platform/log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Ints and texts share the untyped "value" column: with no declared type SQLite
// keeps each value as it was bound, so the column type tells them apart.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Another process (a second copy of the game) may hold the write lock briefly.
constexpr int kBusyTimeoutMs = 2000;

enum class Failure { None, NotAStore, Unwritable };

struct Attempt {
  sqlite3* db = nullptr;
  Failure failure = Failure::None;
  std::string reason;
};

bool IsCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ErrorText(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

Attempt Fail(sqlite3* db, Failure failure, std::string reason) {
  sqlite3_close_v2(db);
  return {nullptr, failure, std::move(reason)};
}

Attempt FailOn(sqlite3* db, int rc) {
  return Fail(db, IsCorruption(rc) ? Failure::NotAStore : Failure::Unwritable, ErrorText(db, rc));
}

// Runs `sql` and collects the first column of every row as text.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// True for a file with no tables yet, or with exactly our table and columns.
bool HasOurSchemaOrNone(sqlite3* db, int& rc) {
  std::vector<std::string> tables;
  rc = QueryTexts(db,
                  "SELECT name FROM sqlite_schema WHERE type IN ('table','view') "
                  "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'",
                  tables);
  if (rc != SQLITE_OK) return false;
  if (tables.empty()) return true;
  if (tables.size() != 1 || tables[0] != "prefs") return false;
  std::vector<std::string> columns;
  rc = QueryTexts(db, "SELECT name || ':' || pk FROM pragma_table_info('prefs') ORDER BY cid", columns);
  if (rc != SQLITE_OK) return false;
  return columns == std::vector<std::string>{"key:1", "value:0"};
}

// Opens `path` for writing and makes sure it is a healthy store in WAL mode.
Attempt OpenWritable(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return FailOn(db, rc);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Until the file has passed the checks below, closing must leave it and its
  // journal exactly as found: by default the last close folds the -wal into the
  // main file and deletes it, which would spoil a file we then move aside.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The quick check is the first read, so a file that is not a database at all
  // shows up here as "not a database".
  std::vector<std::string> check;
  rc = QueryTexts(db, "PRAGMA quick_check", check);
  if (rc != SQLITE_OK) return FailOn(db, rc);
  if (check.empty() || check[0] != "ok") {
    return Fail(db, Failure::NotAStore, "quick check: " + (check.empty() ? std::string("no answer") : check[0]));
  }
  if (!HasOurSchemaOrNone(db, rc)) {
    if (rc != SQLITE_OK) return FailOn(db, rc);
    return Fail(db, Failure::NotAStore, "it holds other tables");
  }
  // SQLite falls back to read-only by itself when the file is write-protected.
  if (sqlite3_db_readonly(db, "main") == 1) return Fail(db, Failure::Unwritable, "the file is read-only");

  std::vector<std::string> mode;
  rc = QueryTexts(db, "PRAGMA journal_mode=WAL", mode);
  if (rc != SQLITE_OK) return FailOn(db, rc);
  if (mode.empty() || mode[0] != "wal") return Fail(db, Failure::Unwritable, "cannot use a write-ahead journal");
  // synchronous is per connection, so it is set at every open. NORMAL in WAL
  // mode syncs only at checkpoints: a commit costs a write(), not an fsync().
  rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FailOn(db, rc);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return {db, Failure::None, {}};
}

bool ReadRows(sqlite3* db, std::vector<std::pair<std::string, PrefValue>>& out) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (!key) continue;
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER: {
        // Every int we write fits; a wider one came from elsewhere and is skipped.
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
          out.emplace_back(key, static_cast<int>(v));
        }
        break;
      }
      case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        out.emplace_back(key, std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 1))));
        break;
      }
      default:
        break;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

// A file path as the path part of an SQLite URI: '?', '#' and '%' would end or
// change it, so everything but plain characters is percent-encoded.
std::string UriPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "file:";
  for (unsigned char c : path) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Whatever can still be read from a store we may not write. A read-only
// connection to a WAL file needs its -shm, which a read-only folder cannot
// get, so the last try opens the file as immutable (without the journal).
std::vector<std::pair<std::string, PrefValue>> ReadWhatRemains(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  for (const char* query : {"?mode=ro", "?immutable=1"}) {
    sqlite3* db = nullptr;
    const std::string uri = UriPath(path) + query;
    std::vector<std::pair<std::string, PrefValue>> rows;
    bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      ok = ReadRows(db, rows);
    }
    sqlite3_close_v2(db);
    if (ok) return rows;
  }
  return {};
}

std::string LocalStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Renames the file and its journal files to "<path>.corrupt-<stamp>" (and
// "...-wal", "...-shm", so they still pair up for anyone who opens the copy).
// The journal must go too: a fresh file would otherwise replay a stale WAL.
// Returns the new name, or "" with `error` set when the file could not be moved.
std::string MoveAside(const std::string& path, std::string& error) {
  std::string target = path + ".corrupt-" + LocalStamp();
  for (int n = 2; Exists(target) || Exists(target + "-wal"); ++n) {
    target = path + ".corrupt-" + LocalStamp() + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!Exists(path + suffix)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    if (ec) {
      error = std::string("its ") + (suffix + 1) + " file: " + ec.message();
      return {};
    }
  }
  return target;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return {};
}

}  // namespace

// [SqlitePreferenceStore]

SqlitePreferenceStore::SqlitePreferenceStore(sqlite3* db) : db_(db) {
  // Persistent statements: they live as long as the store and are reset after each step.
  const unsigned flags = SQLITE_PREPARE_PERSISTENT;
  sqlite3_prepare_v3(db_,
                     "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, flags, &put_, nullptr);
  sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, flags, &remove_, nullptr);
  sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, flags, &removeAll_, nullptr);
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  sqlite3_finalize(put_);
  sqlite3_finalize(remove_);
  sqlite3_finalize(removeAll_);
  // The last connection to close checkpoints and removes the -wal and -shm files.
  sqlite3_close_v2(db_);
}

std::vector<std::pair<std::string, PrefValue>> SqlitePreferenceStore::LoadAll() {
  std::vector<std::pair<std::string, PrefValue>> rows;
  ReadRows(db_, rows);
  return rows;
}

namespace {

// Each statement runs in autocommit mode, so one step is one committed transaction.
// The bound texts are SQLITE_STATIC: they outlive the step, and the bindings are
// cleared before the caller's strings can go away.
bool StepOnce(sqlite3_stmt* stmt) {
  const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return ok;
}

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

bool SqlitePreferenceStore::Put(const std::string& key, const PrefValue& value) {
  if (!put_) return false;
  int rc = BindText(put_, 1, key);
  if (rc == SQLITE_OK) {
    if (const int* i = std::get_if<int>(&value)) {
      rc = sqlite3_bind_int(put_, 2, *i);
    } else {
      rc = BindText(put_, 2, std::get<std::string>(value));
    }
  }
  if (rc != SQLITE_OK) {
    sqlite3_clear_bindings(put_);
    return false;
  }
  return StepOnce(put_);
}

bool SqlitePreferenceStore::Remove(const std::string& key) {
  if (!remove_ || BindText(remove_, 1, key) != SQLITE_OK) return false;
  return StepOnce(remove_);
}

bool SqlitePreferenceStore::RemoveAll() { return removeAll_ && StepOnce(removeAll_); }

void SqlitePreferenceStore::Checkpoint() {
  // Busy (a reader in another process) only means the rest is folded in next time.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
}

// [SnapshotPreferenceStore]

namespace {
auto FindKey(std::vector<std::pair<std::string, PrefValue>>& values, const std::string& key) {
  return std::find_if(values.begin(), values.end(), [&](const auto& entry) { return entry.first == key; });
}
}  // namespace

bool SnapshotPreferenceStore::Put(const std::string& key, const PrefValue& value) {
  auto it = FindKey(values_, key);
  if (it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace_back(key, value);
  }
  return true;
}

bool SnapshotPreferenceStore::Remove(const std::string& key) {
  auto it = FindKey(values_, key);
  if (it != values_.end()) values_.erase(it);
  return true;
}

bool SnapshotPreferenceStore::RemoveAll() {
  values_.clear();
  return true;
}

// [Opening]

std::unique_ptr<PreferenceStore> OpenPreferenceFile(const std::string& path, Log& log) {
  const std::string keptLine = "; changes are kept for this run only";
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    log.Write("preferences: cannot create the folder " + folder.string() + " (" + ec.message() + ")" + keptLine);
    return std::make_unique<SnapshotPreferenceStore>(ReadWhatRemains(path));
  }

  Attempt attempt = OpenWritable(path);
  if (attempt.failure == Failure::None) return std::make_unique<SqlitePreferenceStore>(attempt.db);

  if (attempt.failure == Failure::NotAStore) {
    const std::string what = "preferences: " + path + " is not a preference store (" + attempt.reason + ")";
    std::string moveError;
    const std::string aside = MoveAside(path, moveError);
    if (aside.empty()) {
      log.Write(what + " and cannot be moved aside (" + moveError + ")" + keptLine);
      return std::make_unique<SnapshotPreferenceStore>();
    }
    Attempt fresh = OpenWritable(path);
    if (fresh.failure == Failure::None) {
      log.Write(what + "; moved it to " + aside + " and started a fresh store");
      return std::make_unique<SqlitePreferenceStore>(fresh.db);
    }
    log.Write(what + "; moved it to " + aside + " but cannot start a fresh store (" + fresh.reason + ")" + keptLine);
    return std::make_unique<SnapshotPreferenceStore>();
  }

  log.Write("preferences: cannot write " + path + " (" + attempt.reason + ")" + keptLine);
  return std::make_unique<SnapshotPreferenceStore>(ReadWhatRemains(path));
}

std::string DefaultPreferencePath(const std::string& packageId) {
  // Relative XDG_DATA_HOME values are invalid and ignored, as the XDG rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return (fs::path(xdg) / packageId / "prefs.sqlite").string();
  }
  const std::string home = HomeFolder();
  if (home.empty()) return (fs::path(packageId) / "prefs.sqlite").string();
  return (fs::path(home) / ".local" / "share" / packageId / "prefs.sqlite").string();
}

}  // namespace platform
