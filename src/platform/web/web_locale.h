#pragma once
// The region of the browser's preferred language (navigator.language:
// "en-GB" gives "GB"; "en" or nothing gives "US").
#include "platform/locale.h"

namespace platform {

class WebLocale : public Locale {
 public:
  // Read at every call: the report takes it when it builds its form.
  std::string RegionCode() const override;
};

}  // namespace platform
