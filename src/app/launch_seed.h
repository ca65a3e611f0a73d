#pragma once
// The seed of the world's random generator for one launch.
#include <cstdint>

#include "app/game_app.h"

namespace app {

// --seed when given. Otherwise the window game draws a new seed from the
// clock, so every launch plays new random courses and colours; the runs that
// must repeat (headless, --screenshot, --bench-frames) keep the fixed default.
uint64_t LaunchSeed(const GameOptions& options);

}  // namespace app
