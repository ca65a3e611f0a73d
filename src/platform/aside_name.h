#pragma once
// The name a store file that cannot be read is moved to, so the player's data
// is kept for a look later instead of being overwritten by a fresh store.
#include <functional>
#include <string>

namespace platform {

// "<path>.corrupt-YYYYMMDD-HHMMSS" in local time, with "-2", "-3", ... added
// while `taken` says the name is in use (a second bad file in the same second).
std::string AsideName(const std::string& path, const std::function<bool(const std::string&)>& taken);

}  // namespace platform
