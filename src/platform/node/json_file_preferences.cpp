/*
 * Loads preferences from one JSON file and rewrites that file in full after each change.
 * OpenJsonPreferenceFile decodes the file, or tries to move it aside, and gives the values to the
 * store. From then on values_ is what counts: Put, Remove and RemoveAll change it first and then
 * call Save. A change whose write failed therefore goes out with the next write that succeeds.
 */
#include "platform/node/json_file_preferences.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/aside_name.h"
#include "platform/log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream whole;
  // An empty file sets the fail bit on whole, not on in, so it still counts as read.
  whole << in.rdbuf();
  text = whole.str();
  return !in.bad();
}

}  // namespace

std::string EncodePreferenceFile(std::vector<std::pair<std::string, PrefValue>> values) {
  // The ordered object keeps insertion order, so sorting here makes the text the same whatever
  // order the keys were written in.
  std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values) {
    if (const int* number = std::get_if<int>(&value)) {
      object[key] = *number;
    } else {
      object[key] = std::get<std::string>(value);
    }
  }
  // Texts go out byte for byte: a key or value the game wrote comes back the same.
  return object.dump(1, ' ', false, nlohmann::json::error_handler_t::ignore) + "\n";
}

bool DecodePreferenceFile(const std::string& text, std::vector<std::pair<std::string, PrefValue>>& values) {
  values.clear();
  // An empty file is an empty store, as a freshly made one would be.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return true;
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return false;
  for (const auto& [key, value] : parsed.items()) {
    if (value.is_string()) {
      values.emplace_back(key, value.get<std::string>());
    } else if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
               value.get<int64_t>() <= std::numeric_limits<int>::max()) {
      values.emplace_back(key, static_cast<int>(value.get<int64_t>()));
    } else {
      // One unsuitable value, such as 1.5, refuses the whole text. Entries decoded before it stay
      // in values, so the caller has to clear them.
      return false;
    }
  }
  return true;
}

JsonFilePreferenceStore::JsonFilePreferenceStore(std::string path,
                                                 std::vector<std::pair<std::string, PrefValue>> values, Log& log)
    : path_(std::move(path)), values_(std::move(values)), log_(log) {}

bool JsonFilePreferenceStore::Put(const std::string& key, const PrefValue& value) {
  auto it = std::find_if(values_.begin(), values_.end(), [&](const auto& entry) { return entry.first == key; });
  if (it == values_.end()) {
    values_.emplace_back(key, value);
  } else {
    it->second = value;
  }
  return Save();
}

bool JsonFilePreferenceStore::Remove(const std::string& key) {
  std::erase_if(values_, [&](const auto& entry) { return entry.first == key; });
  return Save();
}

bool JsonFilePreferenceStore::RemoveAll() {
  values_.clear();
  return Save();
}

bool JsonFilePreferenceStore::Save() {
  // A store without a path has nothing to write and reports success.
  if (path_.empty()) return true;
  const std::string temporary = path_ + ".tmp";
  std::error_code ec;
  const fs::path folder = fs::path(path_).parent_path();
  // The error code is not tested here: if the folder is missing, opening the temporary file fails
  // and the failure path below handles it.
  if (!folder.empty()) fs::create_directories(folder, ec);
  bool written = false;
  {
    // The enclosing block closes the file before the rename, which some systems refuse for an open
    // file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << EncodePreferenceFile(values_);
    // Pushes buffered text out before the state is tested, so that a full disk counts as a failed
    // write.
    out.flush();
    written = static_cast<bool>(out);
  }
  if (written) {
    // The temporary file lies in the same folder, which lets the rename replace the old file in
    // one step.
    fs::rename(temporary, path_, ec);
    written = !ec;
  }
  if (!written) {
    fs::remove(temporary, ec);
    // The flag gives one line per series of failures; a successful write clears it, so a later
    // series is logged again.
    if (!failureLogged_) log_.Write("preferences: cannot write " + path_ + "; keeping this run's values in memory");
    failureLogged_ = true;
    return false;
  }
  if (failureLogged_) log_.Write("preferences: " + path_ + " is written again");
  failureLogged_ = false;
  return true;
}

std::unique_ptr<PreferenceStore> OpenJsonPreferenceFile(const std::string& path, Log& log) {
  std::vector<std::pair<std::string, PrefValue>> values;
  std::error_code ec;
  if (!path.empty() && fs::exists(path, ec)) {
    std::string text;
    if (!ReadWhole(path, text) || !DecodePreferenceFile(text, values)) {
      values.clear();
      const std::string aside = AsideName(path, [](const std::string& name) {
        std::error_code taken;
        // Looks at the link itself, so a name held by a dangling link also counts as taken.
        return fs::exists(fs::symlink_status(name, taken));
      });
      fs::rename(path, aside, ec);
      if (ec) {
        log.Write("preferences: " + path + " is not a preference store and cannot be moved aside (" + ec.message() +
                  "); starting from defaults");
      } else {
        log.Write("preferences: " + path + " is not a preference store; moved it to " + aside + " and started a fresh store");
      }
    }
  }
  return std::make_unique<JsonFilePreferenceStore>(path, std::move(values), log);
}

}  // namespace platform
