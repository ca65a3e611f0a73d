#pragma once
// Haptics on a desktop: there is no motor to drive, so a play is the trace
// event and a count.
#include "platform/haptics.h"

namespace platform {

class DesktopHaptics : public Haptics {
 public:
  explicit DesktopHaptics(World& world) : Haptics(world.GetTrace()) {}
  int PlayCount() const { return playCount_; }

 protected:
  void PlayOnDevice(HapticKind) override { ++playCount_; }

 private:
  int playCount_ = 0;
};

}  // namespace platform
