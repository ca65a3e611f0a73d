/*
 * Holds the preferences in memory as a list sorted by key and mirrors each change to a store
 * behind it. Reads touch only the list. A write updates the list first, then the store, then the
 * trace if that is enabled, so a value stays readable even when the store refuses it. A memory
 * store takes the writes until Open supplies another.
 */
#include "platform/preferences.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/trace.h"

namespace platform {

Preferences::Preferences(Log& log, Trace& trace)
    : log_(log), trace_(trace), store_(std::make_unique<MemoryPreferenceStore>()) {}

Preferences::~Preferences() = default;

void Preferences::Open(std::unique_ptr<PreferenceStore> store) {
  store_ = std::move(store);
  // Replaces the whole list, so values set before Open are no longer found unless the new store
  // holds them too.
  values_ = store_->LoadAll();
  // Sorted so lookups are a binary search and the order never depends on the file.
  std::sort(values_.begin(), values_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

const PrefValue* Preferences::Find(std::string_view key) const {
  auto it = std::lower_bound(values_.begin(), values_.end(), key,
                             [](const auto& entry, std::string_view k) { return entry.first < k; });
  // lower_bound may stop at a later key: with "a" and "c" stored, looking for "b" lands on "c",
  // and the comparison turns that into null.
  if (it == values_.end() || it->first != key) return nullptr;
  return &it->second;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  const PrefValue* v = Find(key);
  if (!v) return defaultValue;
  // Types are not converted: a key holding the string "5" gives the default here.
  if (const int* i = std::get_if<int>(v)) return *i;
  return defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const PrefValue* v = Find(key);
  if (!v) return std::string(defaultValue);
  if (const std::string* s = std::get_if<std::string>(v)) return *s;
  return std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void Preferences::Put(std::string_view key, PrefValue value) {
  auto it = std::lower_bound(values_.begin(), values_.end(), key,
                             [](const auto& entry, std::string_view k) { return entry.first < k; });
  if (it != values_.end() && it->first == key) {
    it->second = value;
  } else {
    // Inserting at the lower_bound position keeps the order the lookups rely on. The iterator is
    // taken anew because inserting may move the entries, and it is used again below.
    it = values_.insert(it, {std::string(key), value});
  }
  if (!store_->Put(it->first, value)) ReportWriteFailure();
  if (trace_.Enabled()) {
    TraceFields f;
    f["op"] = "set";
    f["key"] = std::string(key);
    if (const int* i = std::get_if<int>(&value)) {
      f["value"] = *i;
    } else {
      f["value"] = std::get<std::string>(value);
    }
    trace_.Emit("pref", f);
  }
}

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }

void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void Preferences::DeleteKey(std::string_view key) {
  auto it = std::lower_bound(values_.begin(), values_.end(), key,
                             [](const auto& entry, std::string_view k) { return entry.first < k; });
  if (it != values_.end() && it->first == key) values_.erase(it);
  // The store is asked even when the list had no such key.
  if (!store_->Remove(std::string(key))) ReportWriteFailure();
  if (trace_.Enabled()) trace_.Emit("pref", {{"op", "delete"}, {"key", std::string(key)}});
}

void Preferences::DeleteAll() {
  values_.clear();
  if (!store_->RemoveAll()) ReportWriteFailure();
  if (trace_.Enabled()) trace_.Emit("pref", {{"op", "delete_all"}});
}

void Preferences::Checkpoint() { store_->Checkpoint(); }

void Preferences::RetryPendingWrites() { store_->RetryPendingWrites(); }

void Preferences::SaveBeforeQuit() { store_->SaveBeforeQuit(); }

void Preferences::ReportWriteFailure() {
  // The value stays in memory for this run; say so once, not at every write.
  if (writeFailureLogged_) return;
  writeFailureLogged_ = true;
  log_.Write("preferences: cannot write the store; changes are kept for this run only");
}

}  // namespace platform
