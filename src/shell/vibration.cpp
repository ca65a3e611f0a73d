/*
 * Reads the store on each call, so a toggle in Setting counts from the next haptic.
 */
#include "shell/vibration.h"

#include "platform/world.h"

bool PlayHapticIfAllowed(platform::World& world, platform::HapticKind kind) {
  if (world.Prefs().GetInt("vibration", 1) != 1) return false;
  platform::Haptics* haptics = world.Service<platform::Haptics>();
  if (!haptics) return false;
  haptics->Play(kind);
  return true;
}
