/*
 * Names haptic kinds for the trace and runs the fixed part of a play, leaving the device part to
 * the subclass's PlayOnDevice.
 */
#include "platform/haptics.h"

namespace platform {

std::string_view HapticKindName(HapticKind kind) {
  switch (kind) {
    case HapticKind::kFailure: return "failure";
    case HapticKind::kSuccess: return "success";
    case HapticKind::kLight: return "light";
    case HapticKind::kMedium: return "medium";
    case HapticKind::kHeavy: return "heavy";
  }
  // Reached only by a value outside the listed kinds.
  return "unknown";
}

void Haptics::Play(HapticKind kind) {
  if (trace_.Enabled()) trace_.Emit("haptic", {{"kind", std::string(HapticKindName(kind))}});
  PlayOnDevice(kind);
}

}  // namespace platform
