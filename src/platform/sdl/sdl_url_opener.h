#pragma once
// Opens web addresses with SDL's URL opener (the system's browser or store
// app; on Linux SDL starts xdg-open directly, with no shell in between).
#include "platform/url_opener.h"

namespace platform {

class SdlUrlOpener : public UrlOpener {
 public:
  explicit SdlUrlOpener(World& world) : UrlOpener(world.GetLog(), world.GetTrace()) {}

 protected:
  bool OpenOnDevice(const std::string& url) override;
};

}  // namespace platform
