#pragma once
// The key-value preference store: 32-bit integers and texts by key.
//
// `Preferences` is what components use: reads take their default, writes are
// traced as "pref" events. A `PreferenceStore` backend keeps the values: the
// SQLite file on the desktop, memory in tests and headless runs without --prefs.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class Log;
class Trace;

using PrefValue = std::variant<int, std::string>;

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  // Every stored key with its value, in no particular order.
  virtual std::vector<std::pair<std::string, PrefValue>> LoadAll() = 0;
  // Each write is one committed transaction; false when it could not be stored.
  virtual bool Put(const std::string& key, const PrefValue& value) = 0;
  virtual bool Remove(const std::string& key) = 0;
  virtual bool RemoveAll() = 0;
  // Folds the journal into the main file (on pause and quit).
  virtual void Checkpoint() {}
  // Called once a frame: a backend holding writes it could not commit tries
  // them again here, now and then, without holding the frame.
  virtual void RetryPendingWrites() {}
  // At quit, instead of Checkpoint: the last chance for held writes, so it
  // may wait for the store a little (no frame follows).
  virtual void SaveBeforeQuit() { Checkpoint(); }
};

// Backend that forgets everything when it goes away.
class MemoryPreferenceStore : public PreferenceStore {
 public:
  std::vector<std::pair<std::string, PrefValue>> LoadAll() override { return {}; }
  bool Put(const std::string&, const PrefValue&) override { return true; }
  bool Remove(const std::string&) override { return true; }
  bool RemoveAll() override { return true; }
};

class Preferences {
 public:
  Preferences(Log& log, Trace& trace);
  ~Preferences();

  // Replaces the backend and loads what it holds.
  void Open(std::unique_ptr<PreferenceStore> store);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;
  // Every key with its value, sorted by key.
  const std::vector<std::pair<std::string, PrefValue>>& Values() const { return values_; }

  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  void Checkpoint();
  void RetryPendingWrites();
  void SaveBeforeQuit();

 private:
  const PrefValue* Find(std::string_view key) const;
  void Put(std::string_view key, PrefValue value);
  void ReportWriteFailure();

  Log& log_;
  Trace& trace_;
  std::unique_ptr<PreferenceStore> store_;
  // The values as the game sees them; the backend is written through.
  std::vector<std::pair<std::string, PrefValue>> values_;
  bool writeFailureLogged_ = false;
};

}  // namespace platform
