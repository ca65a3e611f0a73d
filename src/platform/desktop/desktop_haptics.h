#pragma once
// Haptics on a desktop: there is no motor to drive, so a play is only the
// trace event.
#include "platform/haptics.h"

namespace platform {

class DesktopHaptics : public Haptics {
 public:
  explicit DesktopHaptics(World& world) : Haptics(world.GetTrace()) {}

 protected:
  void PlayOnDevice(HapticKind) override {}
};

}  // namespace platform
