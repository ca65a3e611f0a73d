#pragma once
// The desktop preference store: one SQLite file in the user's data folder.
//
// The file is in WAL mode with synchronous=NORMAL: every write is its own
// committed transaction and survives the process being killed at any moment
// (only a power cut can lose the last few). Checkpoint() folds the journal back
// into the main file; the game calls it on pause and quit.
//
// A write never holds the frame for long: when the store does not take it at
// once (another process holds its write lock, the disk is full, the file-size
// limit is reached) it is kept, in order, and committed with the ones after it
// when the store takes writes again, tried twice a second. One log line says
// when writes start failing and one when they are saved again; at quit the
// store waits up to two seconds for the last of them.
//
// OpenPreferenceFile() never fails, so the game always starts:
// - a missing folder is created;
// - a file that is not a store (not a database, no sound "prefs" table, a
//   failed quick check) is moved aside as "<path>.corrupt-YYYYMMDD-HHMMSS" and
//   a fresh store takes its place; other tables beside ours are left alone;
// - a folder or file that cannot be written is read as it is (if it exists,
//   its journal included) and the run's writes are kept in memory; nothing
//   stored is touched;
// - a store another running copy of the game holds (store_lock.h) is read the
//   same way, and the caller is told, so the game can refuse to start.
// Each of these writes one log line, except the last when the caller asked.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sqlite/pending_pref_writes.h"
#include "platform/sqlite/store_lock.h"
#include "platform/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Log;

class SqlitePreferenceStore : public PreferenceStore {
 public:
  // Takes an open, writable connection whose "prefs" table exists. `path`
  // names the file in log lines; `lock` is held for as long as the store lives.
  SqlitePreferenceStore(sqlite3* db, std::string path, Log& log, StoreLock lock = {});
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  std::vector<std::pair<std::string, PrefValue>> LoadAll() override;
  // These return true once the write is committed or kept for later.
  bool Put(const std::string& key, const PrefValue& value) override;
  bool Remove(const std::string& key) override;
  bool RemoveAll() override;
  // Commits what is kept (without waiting), then a full checkpoint.
  void Checkpoint() override;
  // Every 30th call (half a second at 60 fps) commits what is kept.
  void RetryPendingWrites() override;
  void SaveBeforeQuit() override;

 private:
  // One attempt; SQLITE_DONE or SQLITE_OK on success, the failing code otherwise.
  int StepPut(const std::string& key, const PrefValue& value);
  int StepRemove(const std::string& key);
  // True when the store took a write that was tried at once; otherwise the
  // failure is noted and the caller keeps the write.
  bool WroteThrough(int rc);
  // Commits every kept change in one transaction, waiting up to
  // `busyTimeoutMs` for another process's lock; on success the kept changes
  // are dropped and the recovery logged.
  int CommitPending(int busyTimeoutMs);
  int CommitPendingNow();
  void TryPending();
  void FoldJournal();
  void NoteFailure(int rc);
  void NoteSaved();
  std::string Reason(int rc) const;

  sqlite3* db_;
  std::string path_;
  Log& log_;
  StoreLock lock_;
  // Prepared once and reset after each use; a write costs one step.
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;
  PendingPrefWrites pending_;
  int framesSinceTry_ = 0;
};

// Backend for a store that cannot be written: starts from the values that could
// still be read and keeps the run's writes in memory only.
class SnapshotPreferenceStore : public PreferenceStore {
 public:
  explicit SnapshotPreferenceStore(std::vector<std::pair<std::string, PrefValue>> values = {})
      : values_(std::move(values)) {}

  std::vector<std::pair<std::string, PrefValue>> LoadAll() override { return values_; }
  bool Put(const std::string& key, const PrefValue& value) override;
  bool Remove(const std::string& key) override;
  bool RemoveAll() override;

 private:
  std::vector<std::pair<std::string, PrefValue>> values_;
};

// Opens (or creates) the store at `path`; see the top of this file for what
// happens when that cannot be done cleanly. Never returns null. When another
// running copy holds the store and `inUse` is given, it receives the one-line
// reason instead of the log, and the store returned only reads.
std::unique_ptr<PreferenceStore> OpenPreferenceFile(const std::string& path, Log& log, std::string* inUse = nullptr);

// "$XDG_DATA_HOME/<packageId>/prefs.sqlite", or "<home>/.local/share/<packageId>/
// prefs.sqlite" when XDG_DATA_HOME is unset or not absolute (home is $HOME, else
// the account's home folder); "<packageId>/prefs.sqlite" relative to the working
// folder when there is no home at all.
std::string DefaultPreferencePath(const std::string& packageId);

}  // namespace platform
