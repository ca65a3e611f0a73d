#pragma once
// The preference store of the headless program under node (--prefs PATH),
// which has no SQLite: one JSON object in a file, a key's value a JSON number
// for an integer and a JSON string for a text.
//
// Every write replaces the whole file through a temporary file and a rename,
// so a run killed at any moment leaves the file as it was before the write or
// after it, never half written. A headless store holds a few dozen keys, so
// rewriting it costs little.
//
// OpenJsonPreferenceFile() never fails, so the game always starts:
// - a missing file (and folder) is created at the first write;
// - a file that is not such an object (not JSON, a fraction, a number past 32
//   bits, a nested value) is moved aside as "<path>.corrupt-YYYYMMDD-HHMMSS"
//   and a fresh store takes its place, with one log line;
// - a file that cannot be written keeps the run's writes in memory, with one
//   log line at the first failed write.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/preferences.h"

namespace platform {

class Log;

class JsonFilePreferenceStore : public PreferenceStore {
 public:
  // `values`: what the file holds now. An empty `path` keeps the values in
  // memory only (a replay's store without --prefs).
  JsonFilePreferenceStore(std::string path, std::vector<std::pair<std::string, PrefValue>> values, Log& log);

  std::vector<std::pair<std::string, PrefValue>> LoadAll() override { return values_; }
  // False when the file could not be replaced; the value is kept in memory.
  bool Put(const std::string& key, const PrefValue& value) override;
  bool Remove(const std::string& key) override;
  bool RemoveAll() override;

 private:
  bool Save();

  std::string path_;
  std::vector<std::pair<std::string, PrefValue>> values_;
  Log& log_;
  bool failureLogged_ = false;
};

std::unique_ptr<PreferenceStore> OpenJsonPreferenceFile(const std::string& path, Log& log);

// The file's text for `values`, keys sorted; and back. Reading gives false for
// a text the store cannot have written.
std::string EncodePreferenceFile(std::vector<std::pair<std::string, PrefValue>> values);
bool DecodePreferenceFile(const std::string& text, std::vector<std::pair<std::string, PrefValue>>& values);

}  // namespace platform
