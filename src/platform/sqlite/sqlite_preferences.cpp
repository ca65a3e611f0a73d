#include "platform/sqlite/sqlite_preferences.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/sqlite/sqlite_rows.h"
#include "platform/log.h"
#include "platform/shown_text.h"

namespace platform {

namespace {

// How long a write may wait for another process's write lock. SQLite's busy
// handler sleeps 1 ms first, so a write that meets a lock gives up after about
// that long and is kept for later instead of holding the frame. The later
// tries do not wait at all: the store was busy a moment ago.
constexpr int kWriteBusyTimeoutMs = 1;
// At quit no frame follows: the kept writes may wait this long for the store.
constexpr int kQuitBusyTimeoutMs = 2000;
// Kept writes are tried again every this many frames (half a second at 60 fps).
constexpr int kRetryEveryFrames = 30;

bool Succeeded(int rc) { return rc == SQLITE_DONE || rc == SQLITE_OK; }

// Each statement runs in autocommit mode, so one step is one committed transaction.
// The bound texts are SQLITE_STATIC: they outlive the step, and the bindings are
// cleared before the caller's strings can go away.
int StepOnce(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

// [SqlitePreferenceStore]

SqlitePreferenceStore::SqlitePreferenceStore(sqlite3* db, std::string path, Log& log, StoreLock lock)
    : db_(db), path_(std::move(path)), log_(log), lock_(std::move(lock)) {
  sqlite3_busy_timeout(db_, kWriteBusyTimeoutMs);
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
  // The last connection to close checkpoints and removes the -wal and -shm
  // files. The lock goes after it (member order), never while SQLite works.
  sqlite3_close_v2(db_);
}

std::vector<std::pair<std::string, PrefValue>> SqlitePreferenceStore::LoadAll() {
  std::vector<std::pair<std::string, PrefValue>> rows;
  std::vector<ForeignRow> foreign;
  ReadRows(db_, rows, &foreign);
  // Left in place: the game's next write of the key replaces it.
  for (const ForeignRow& row : foreign) {
    log_.Write("preferences: the stored value of \"" + ShownText(row.key) + "\" (" + row.value +
               ") is not one the game writes; it reads as the default");
  }
  return rows;
}

int SqlitePreferenceStore::StepPut(const std::string& key, const PrefValue& value) {
  if (!put_) return SQLITE_MISUSE;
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
    return rc;
  }
  return StepOnce(put_);
}

int SqlitePreferenceStore::StepRemove(const std::string& key) {
  if (!remove_) return SQLITE_MISUSE;
  const int rc = BindText(remove_, 1, key);
  if (rc != SQLITE_OK) return rc;
  return StepOnce(remove_);
}

// While anything is kept, later writes join it rather than overtake it: they
// are not tried on their own.
bool SqlitePreferenceStore::WroteThrough(int rc) {
  if (Succeeded(rc)) return true;
  NoteFailure(rc);
  return false;
}

bool SqlitePreferenceStore::Put(const std::string& key, const PrefValue& value) {
  if (!pending_.Empty() || !WroteThrough(StepPut(key, value))) pending_.Put(key, value);
  return true;
}

bool SqlitePreferenceStore::Remove(const std::string& key) {
  if (!pending_.Empty() || !WroteThrough(StepRemove(key))) pending_.Remove(key);
  return true;
}

bool SqlitePreferenceStore::RemoveAll() {
  if (!pending_.Empty() || !WroteThrough(removeAll_ ? StepOnce(removeAll_) : SQLITE_MISUSE)) pending_.RemoveAll();
  return true;
}

int SqlitePreferenceStore::CommitPending(int busyTimeoutMs) {
  sqlite3_busy_timeout(db_, busyTimeoutMs);
  const int rc = CommitPendingNow();
  sqlite3_busy_timeout(db_, kWriteBusyTimeoutMs);
  if (Succeeded(rc)) NoteSaved();
  return rc;
}

int SqlitePreferenceStore::CommitPendingNow() {
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  if (pending_.RemovesAll()) rc = removeAll_ ? StepOnce(removeAll_) : SQLITE_MISUSE;
  for (auto it = pending_.Keys().begin(); Succeeded(rc) && it != pending_.Keys().end(); ++it) {
    rc = it->second ? StepPut(it->first, *it->second) : StepRemove(it->first);
  }
  if (Succeeded(rc)) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (!Succeeded(rc)) {
    // A failed statement may already have ended the transaction; this is then a no-op.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return rc;
}

void SqlitePreferenceStore::TryPending() {
  if (pending_.Empty()) return;
  framesSinceTry_ = 0;
  CommitPending(0);
}

void SqlitePreferenceStore::RetryPendingWrites() {
  if (pending_.Empty() || ++framesSinceTry_ < kRetryEveryFrames) return;
  TryPending();
}

void SqlitePreferenceStore::Checkpoint() {
  TryPending();
  FoldJournal();
}

void SqlitePreferenceStore::FoldJournal() {
  // Busy (a reader in another process) only means the rest is folded in next time.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
}

void SqlitePreferenceStore::SaveBeforeQuit() {
  if (!pending_.Empty()) {
    const int rc = CommitPending(kQuitBusyTimeoutMs);
    if (!Succeeded(rc)) {
      // Said plainly: the game ends here and these never reach the file.
      log_.Write("preferences: cannot write " + path_ + " (" + Reason(rc) + ") at quit; " +
                 std::to_string(pending_.Count()) + " changes of this run are lost");
    }
  }
  FoldJournal();
}

// The first failure of a spell: later writes join the kept ones without trying.
void SqlitePreferenceStore::NoteFailure(int rc) {
  log_.Write("preferences: cannot write " + path_ + " (" + Reason(rc) +
             "); the changes are kept in memory and saved once it takes writes again");
}

void SqlitePreferenceStore::NoteSaved() {
  log_.Write("preferences: " + path_ + " takes writes again; the " + std::to_string(pending_.Count()) +
             " changes kept meanwhile are saved");
  pending_.Clear();
}

// SQLite's words: "database is locked", "database or disk is full", "disk I/O error".
std::string SqlitePreferenceStore::Reason(int rc) const { return sqlite3_errstr(rc); }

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

}  // namespace platform
