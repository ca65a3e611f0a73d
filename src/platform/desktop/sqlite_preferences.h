#pragma once
// The desktop preference store: one SQLite file in the user's data folder.
//
// The file is in WAL mode with synchronous=NORMAL: every write is its own
// committed transaction and survives the process being killed at any moment
// (only a power cut can lose the last few). Checkpoint() folds the journal back
// into the main file; the game calls it on pause and quit.
//
// OpenPreferenceFile() never fails, so the game always starts:
// - a missing folder is created;
// - a file that is not a store (not a database, a foreign schema, a failed
//   quick check) is moved aside as "<path>.corrupt-YYYYMMDD-HHMMSS" and a
//   fresh store takes its place;
// - a folder or file that cannot be written is read as it is (if it exists)
//   and the run's writes are kept in memory; nothing stored is touched.
// Each of these writes one log line.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Log;

class SqlitePreferenceStore : public PreferenceStore {
 public:
  // Takes an open, writable connection whose "prefs" table exists.
  explicit SqlitePreferenceStore(sqlite3* db);
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  std::vector<std::pair<std::string, PrefValue>> LoadAll() override;
  bool Put(const std::string& key, const PrefValue& value) override;
  bool Remove(const std::string& key) override;
  bool RemoveAll() override;
  // A full checkpoint: waits for readers, then copies the whole journal back.
  void Checkpoint() override;

 private:
  sqlite3* db_;
  // Prepared once and reset after each use; a write costs one step.
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;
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
// happens when that cannot be done cleanly. Never returns null.
std::unique_ptr<PreferenceStore> OpenPreferenceFile(const std::string& path, Log& log);

// "$XDG_DATA_HOME/<packageId>/prefs.sqlite", or "<home>/.local/share/<packageId>/
// prefs.sqlite" when XDG_DATA_HOME is unset or not absolute (home is $HOME, else
// the account's home folder); "<packageId>/prefs.sqlite" relative to the working
// folder when there is no home at all.
std::string DefaultPreferencePath(const std::string& packageId);

}  // namespace platform
