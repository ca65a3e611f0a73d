/*
 * Turns the first non-empty locale variable into a region, or gives kDefaultRegion.
 */
#include "platform/desktop/environment_locale.h"

#include <cstdlib>

namespace platform {

std::string EnvironmentLocale::RegionCode() const {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // Later variables are ignored even if this name holds no region.
    if (value && *value) return RegionFromLocaleName(value);
  }
  return std::string(kDefaultRegion);
}

}  // namespace platform
