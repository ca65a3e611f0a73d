#pragma once
// Opens web addresses in a new browser tab, with no reference back to the
// game's page.
#include "platform/url_opener.h"

namespace platform {

class WebUrlOpener : public UrlOpener {
 public:
  explicit WebUrlOpener(World& world) : UrlOpener(world.GetLog(), world.GetTrace()) {}

 protected:
  bool OpenOnDevice(const std::string& url) override;
};

}  // namespace platform
