/*
 * Chooses between the seed in the options, returned unchanged without reading a clock, and one
 * mixed from two clocks.
 */
#include "app/launch_seed.h"

#include <chrono>

namespace app {

namespace {
// splitmix64's finaliser: launches a few microseconds apart get unrelated seeds.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

uint64_t LaunchSeed(const GameOptions& options) {
  const bool repeatable = options.headless || !options.screenshotPath.empty() || options.benchFrames > 0;
  if (options.seedGiven || repeatable) return options.seed;
  const auto wall = std::chrono::system_clock::now().time_since_epoch();
  const auto steady = std::chrono::steady_clock::now().time_since_epoch();
  // Both clocks advance together, so one count is scrambled before the xor; otherwise their
  // changing bits could partly cancel. The result is mixed once more.
  return Mix(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count()) ^
             Mix(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(steady).count())));
}

}  // namespace app
