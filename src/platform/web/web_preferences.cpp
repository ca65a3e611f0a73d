/*
 * Keeps preferences as localStorage entries, adding a prefix to each key on writing and stripping
 * it on loading, with values encoded as text. Loading and clearing both start from the list of
 * prefixed names, so other entries stay untouched. The opener probes storage once and picks this
 * store or one in memory.
 */
#include "platform/web/web_preferences.h"

#include "platform/log.h"
#include "platform/shown_text.h"
#include "platform/web/pref_value_text.h"
#include "platform/web/web_storage.h"

namespace platform {

namespace {
constexpr const char* kPrefix = "pref:";

std::string EntryName(const std::string& key) { return kPrefix + key; }
}  // namespace

std::vector<std::pair<std::string, PrefValue>> WebPreferenceStore::LoadAll() {
  std::vector<std::pair<std::string, PrefValue>> values;
  for (const std::string& entry : web_storage::KeysWithPrefix(kPrefix)) {
    const std::optional<std::string> text = web_storage::Get(entry);
    // Nothing comes back if the entry went after the names were listed or its read failed.
    if (!text) continue;
    // Cuts the five prefix characters: "pref:coins" gives "coins".
    const std::string key = entry.substr(std::char_traits<char>::length(kPrefix));
    std::optional<PrefValue> value = DecodePrefValue(*text);
    if (!value) {
      // Left in place: the game's next write of the key replaces it.
      log_.Write("preferences: the stored value of \"" + ShownText(key) + "\" (" + ShownText(*text, 40) +
                 ") is not one the game writes; it reads as the default");
      continue;
    }
    values.emplace_back(key, std::move(*value));
  }
  return values;
}

bool WebPreferenceStore::Put(const std::string& key, const PrefValue& value) {
  return web_storage::Set(EntryName(key), EncodePrefValue(value));
}

bool WebPreferenceStore::Remove(const std::string& key) { return web_storage::Remove(EntryName(key)); }

bool WebPreferenceStore::RemoveAll() {
  bool all = true;
  // The removal stands left of && so that it still runs after an earlier one failed; one failure
  // keeps the result false.
  for (const std::string& entry : web_storage::KeysWithPrefix(kPrefix)) all = web_storage::Remove(entry) && all;
  return all;
}

std::unique_ptr<PreferenceStore> OpenWebPreferences(Log& log) {
  if (!web_storage::Available()) {
    log.Write("preferences: this browser keeps no local storage for the page; progress lasts until it is closed");
    return std::make_unique<MemoryPreferenceStore>();
  }
  return std::make_unique<WebPreferenceStore>(log);
}

}  // namespace platform
