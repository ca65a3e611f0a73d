/*
 * Expands a 64-bit seed into four 32-bit state words and derives integers, floats and points from
 * them. Each draw goes through NextU32, which advances that shared state, so an added or removed
 * call shifts all later results. Integer ranges and sphere points may reject draws and take more.
 */
#include "platform/random.h"

namespace platform {

namespace {
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must stay within 1 to 31, since a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix64(x);
  const uint64_t b = SplitMix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // the all-zero state is a fixed point
}

uint32_t Random::NextU32() {
  // Computed from s_[1] before the steps below overwrite it.
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first because hi - lo can overflow int; the full span still fits 32 bits.
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
  // Lemire's multiply-and-reject: unbiased and the same on every platform.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // Equals 2^32 mod span: for span 6 it is 4, so low values 0 to 3 are redrawn. It is below
    // span, so the outer test skips this division for most small spans.
    const uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(lo + static_cast<int64_t>(m >> 32));
}

float Random::Value() {
  // 24 bits over 2^24 - 1 so that both 0 and 1 come out exactly.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    // The ball fills about 52% of the cube, so a point takes about two tries on average.
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace platform
