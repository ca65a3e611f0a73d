// Prints what a preference file holds, opened the way the game opens it: one
// JSON object of every key and value on one line. Used after a run has been
// killed, to see what the store kept.
//
// Usage: prefs_dump PATH
// Exits 2, after printing the lines, when opening logged anything: the file
// was not a healthy, writable store (it may have been moved aside).
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/sqlite/sqlite_preferences.h"
#include "tools/counted_log.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
    return 1;
  }
  CountedLog counter;
  std::unique_ptr<platform::PreferenceStore> store = platform::OpenPreferenceFile(argv[1], counter.log);
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (const auto& [key, value] : store->LoadAll()) {
    if (const int* i = std::get_if<int>(&value)) {
      all[key] = *i;
    } else {
      all[key] = std::get<std::string>(value);
    }
  }
  std::printf("%s\n", all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  return counter.lines > 0 ? 2 : 0;
}
