#pragma once
// Writes the store could not commit yet (another process holds its write
// lock, the disk is full, the file-size limit is reached), kept until it takes
// them again.
//
// Only the end state matters once they are committed, so they are folded as
// they come: a later write of a key replaces the earlier one, and a delete of
// every key drops what came before it. Committing the fold in one transaction
// gives the file exactly the state the writes made in their order, and the
// memory it takes is bounded by the number of keys, however long the store
// stays out of reach.
#include <map>
#include <optional>
#include <string>

#include "platform/preferences.h"

namespace platform {

class PendingPrefWrites {
 public:
  void Put(const std::string& key, const PrefValue& value) { keys_[key] = value; }
  void Remove(const std::string& key) { keys_[key] = std::nullopt; }
  void RemoveAll() {
    keys_.clear();
    removeAll_ = true;
  }

  bool Empty() const { return !removeAll_ && keys_.empty(); }
  // How many changes a commit would make: keys written or deleted, and the delete of all.
  size_t Count() const { return keys_.size() + (removeAll_ ? 1 : 0); }
  void Clear() {
    keys_.clear();
    removeAll_ = false;
  }

  // First: whether every key goes before the rest are applied.
  bool RemovesAll() const { return removeAll_; }
  // Per key its last value, or nothing for a delete.
  const std::map<std::string, std::optional<PrefValue>>& Keys() const { return keys_; }

 private:
  std::map<std::string, std::optional<PrefValue>> keys_;
  bool removeAll_ = false;
};

}  // namespace platform
