#pragma once
// The region from the process environment, read the way the C library picks
// the message locale: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty decides ("en_GB.UTF-8" gives "GB"; "C" or nothing gives "US").
#include "platform/locale.h"

namespace platform {

class EnvironmentLocale : public Locale {
 public:
  // Read at every call: cheap, and the report takes it when it builds its form.
  std::string RegionCode() const override;
};

}  // namespace platform
