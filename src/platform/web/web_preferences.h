#pragma once
// The browser's preference store: the page's localStorage, which the browser
// writes synchronously, so a write is kept once the call returns and a reload,
// a closed tab or a killed browser never loses it.
//
// Each key is its own entry, "pref:" followed by the key exactly as the game
// names it; the value is a JSON number for an integer and a JSON string for a
// text, so both types come back as they went in (the desktop store keeps the
// same two, as SQLite integers and texts). The prefix keeps the store apart
// from the page's other entries (the device identifier), which clearing
// every preference must leave alone.
//
// An entry the game cannot have written (not JSON, a fraction, a number past
// 32 bits, an object) reads as absent, so the game takes the key's default;
// one log line names it. When localStorage cannot be used at all (storage
// disabled, a private window that refuses it), the store keeps the run's
// values in memory and one log line says so.
#include <memory>
#include <string>

#include "platform/preferences.h"

namespace platform {

class Log;

class WebPreferenceStore : public PreferenceStore {
 public:
  explicit WebPreferenceStore(Log& log) : log_(log) {}

  std::vector<std::pair<std::string, PrefValue>> LoadAll() override;
  // False when the browser refused the write (storage full or disabled).
  bool Put(const std::string& key, const PrefValue& value) override;
  bool Remove(const std::string& key) override;
  bool RemoveAll() override;

 private:
  Log& log_;
};

// The page's store; the memory store with one log line when the browser
// offers no localStorage.
std::unique_ptr<PreferenceStore> OpenWebPreferences(Log& log);

}  // namespace platform
