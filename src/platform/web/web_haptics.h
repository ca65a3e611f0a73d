#pragma once
// Haptics through navigator.vibrate where the browser has it (most phones'
// browsers); silently nothing where it does not (desktops, some phones).
#include "platform/haptics.h"

namespace platform {

class WebHaptics : public Haptics {
 public:
  explicit WebHaptics(World& world) : Haptics(world.GetTrace()) {}

 protected:
  void PlayOnDevice(HapticKind kind) override;
};

}  // namespace platform
