// Opening the preference file: checks, moving a bad file aside, reading a
// store that cannot be written, and the default location. The store itself
// (writes, kept writes, checkpoints) is in sqlite_preferences.cpp.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>

#include "platform/aside_name.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "platform/sqlite/sqlite_rows.h"
#include "platform/log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Ints and texts share the untyped "value" column: with no declared type SQLite
// keeps each value as it was bound, so the column type tells them apart.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Opening runs before the first frame, so it may wait for a lock a while.
constexpr int kOpenBusyTimeoutMs = 2000;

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

// True for a file with no tables yet, or with our table and columns. Tables of
// anyone else beside ours are no reason to give up the player's progress.
bool HasOurSchemaOrNone(sqlite3* db, int& rc) {
  std::vector<std::string> tables;
  rc = QueryTexts(db,
                  "SELECT name FROM sqlite_schema WHERE type IN ('table','view') "
                  "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'",
                  tables);
  if (rc != SQLITE_OK) return false;
  if (tables.empty()) return true;
  if (std::find(tables.begin(), tables.end(), "prefs") == tables.end()) return false;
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
  sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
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
    return Fail(db, Failure::NotAStore, "it holds other tables and no preference table");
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

bool ReadUri(const std::string& uri, int flags, std::vector<std::pair<std::string, PrefValue>>& rows) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(uri.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
    // Reading must leave the files as they are, journal included.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ok = ReadRows(db, rows);
  }
  sqlite3_close_v2(db);
  return ok;
}

// The store as its journal last committed it, read from a private copy of the
// file and its -wal: a read-only connection needs the -shm index, which a
// folder we may not write cannot get, but a copy can build it.
bool ReadThroughACopy(const std::string& path, std::vector<std::pair<std::string, PrefValue>>& rows) {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "burstrun-store-XXXXXX").string();
  if (ec || !mkdtemp(pattern.data())) return false;
  const fs::path copy = fs::path(pattern) / "prefs.sqlite";
  bool ok = fs::copy_file(path, copy, ec) && fs::copy_file(path + "-wal", copy.string() + "-wal", ec);
  if (ok) ok = ReadUri(UriPath(copy.string()), SQLITE_OPEN_READWRITE, rows);
  fs::remove_all(pattern, ec);
  return ok;
}

// Whatever can still be read from a store we may not write, newest first: a
// read-only connection (needs the -shm), a private copy with the journal, and
// last the main file alone as immutable (without the journal).
std::vector<std::pair<std::string, PrefValue>> ReadWhatRemains(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  std::vector<std::pair<std::string, PrefValue>> rows;
  if (ReadUri(UriPath(path) + "?mode=ro", SQLITE_OPEN_READONLY, rows)) return rows;
  rows.clear();
  if (fs::is_regular_file(path + "-wal", ec) && ReadThroughACopy(path, rows)) return rows;
  rows.clear();
  if (ReadUri(UriPath(path) + "?immutable=1", SQLITE_OPEN_READONLY, rows)) return rows;
  return {};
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
  const std::string target = AsideName(path, [](const std::string& name) { return Exists(name) || Exists(name + "-wal"); });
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

std::unique_ptr<PreferenceStore> OpenPreferenceFile(const std::string& path, Log& log, std::string* inUse) {
  const std::string keptLine = "; changes are kept for this run only";
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    log.Write("preferences: cannot create the folder " + folder.string() + " (" + ec.message() + ")" + keptLine);
    return std::make_unique<SnapshotPreferenceStore>(ReadWhatRemains(path));
  }

  // Before anything is checked or moved: the other copy's store is sound.
  StoreLock lock(path);
  if (lock.GetState() == StoreLock::State::InUse) {
    std::string why = path + " is in use by another running copy of the game";
    if (lock.HolderPid() > 0) why += " (process " + std::to_string(lock.HolderPid()) + ")";
    if (inUse) {
      *inUse = why;
    } else {
      log.Write("preferences: " + why + "; reading it without writing" + keptLine);
    }
    return std::make_unique<SnapshotPreferenceStore>(ReadWhatRemains(path));
  }

  Attempt attempt = OpenWritable(path);
  if (attempt.failure == Failure::None) {
    return std::make_unique<SqlitePreferenceStore>(attempt.db, path, log, std::move(lock));
  }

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
      return std::make_unique<SqlitePreferenceStore>(fresh.db, path, log, std::move(lock));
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
