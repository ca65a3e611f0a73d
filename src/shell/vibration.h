#pragma once
// The one rule for haptic feedback: read "vibration" (default 1) just before
// playing, and play only when it is exactly 1. Every caller goes through here.
#include "platform/haptics.h"

namespace platform {
class World;
}

// True when the feedback was played.
bool PlayHapticIfAllowed(platform::World& world, platform::HapticKind kind);
