#include "platform/web/web_storage.h"

#include <emscripten.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

namespace platform::web_storage {

namespace {

// Texts cross as UTF-8 made with malloc on the JavaScript side; the caller frees them.
EM_JS(int, js_storage_available, (), {
  try {
    var probe = "__burstrun_probe__";
    window.localStorage.setItem(probe, "1");
    window.localStorage.removeItem(probe);
    return 1;
  } catch (e) {
    return 0;
  }
});

// The matching keys joined by NUL bytes would lose a key holding one, so they
// come as a JSON array of strings.
EM_JS(char*, js_storage_keys, (const char* prefix), {
  try {
    var p = UTF8ToString(prefix);
    var keys = [];
    for (var i = 0; i < window.localStorage.length; ++i) {
      var k = window.localStorage.key(i);
      if (k !== null && k.startsWith(p)) keys.push(k);
    }
    return allocateUTF8(JSON.stringify(keys));
  } catch (e) {
    return 0;
  }
});

EM_JS(char*, js_storage_get, (const char* key), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    return v === null ? 0 : allocateUTF8(v);
  } catch (e) {
    return 0;
  }
});

// Each write also goes to the page's journal (web_storage_journal.js).
EM_JS(int, js_storage_set, (const char* key, const char* value), {
  try {
    var k = UTF8ToString(key), v = UTF8ToString(value);
    window.localStorage.setItem(k, v);
    if (Module["burstrunJournal"]) Module["burstrunJournal"].put(k, v);
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, js_storage_remove, (const char* key), {
  try {
    var k = UTF8ToString(key);
    window.localStorage.removeItem(k);
    if (Module["burstrunJournal"]) Module["burstrunJournal"].remove(k);
    return 1;
  } catch (e) {
    return 0;
  }
});

std::optional<std::string> Take(char* text) {
  if (!text) return std::nullopt;
  std::string out(text);
  std::free(text);
  return out;
}

}  // namespace

bool Available() { return js_storage_available() != 0; }

std::vector<std::string> KeysWithPrefix(const std::string& prefix) {
  const std::optional<std::string> list = Take(js_storage_keys(prefix.c_str()));
  if (!list) return {};
  const nlohmann::json keys = nlohmann::json::parse(*list, nullptr, false);
  std::vector<std::string> out;
  if (!keys.is_array()) return out;
  for (const nlohmann::json& k : keys) {
    if (k.is_string()) out.push_back(k.get<std::string>());
  }
  return out;
}

std::optional<std::string> Get(const std::string& key) { return Take(js_storage_get(key.c_str())); }

bool Set(const std::string& key, const std::string& value) { return js_storage_set(key.c_str(), value.c_str()) != 0; }

bool Remove(const std::string& key) { return js_storage_remove(key.c_str()) != 0; }

}  // namespace platform::web_storage
