#pragma once
// The world's one random generator: xoshiro128** seeded through splitmix64,
// with our own range mapping, so a seed plays the same game on every platform.
#include <cstdint>

#include "platform/math.h"

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // Integer in [lo, hi); lo when the range is empty.
  int Range(int lo, int hi);
  // Float in [lo, hi], both ends reachable.
  float Range(float lo, float hi);
  // Float in [0, 1].
  float Value();
  // Uniform point inside the unit sphere, by rejection.
  Vec3 InsideUnitSphere();

 private:
  uint32_t s_[4];
};

}  // namespace platform
