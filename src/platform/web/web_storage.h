#pragma once
// The page's localStorage, as texts in and out. Every call catches what the
// browser throws (storage disabled, quota exceeded) and answers false or
// nothing instead. Writes and removals are also journalled where they outlast
// a killed browser (web_storage_journal.js, linked with the page).
#include <optional>
#include <string>
#include <vector>

namespace platform::web_storage {

// Whether localStorage can be read and written at all.
bool Available();
// Every key whose name starts with `prefix`.
std::vector<std::string> KeysWithPrefix(const std::string& prefix);
std::optional<std::string> Get(const std::string& key);
bool Set(const std::string& key, const std::string& value);
bool Remove(const std::string& key);

}  // namespace platform::web_storage
