/*
 * Computes shake as a pure function of time, profile and gain, with no state kept between calls.
 * SampleShake takes channels 0 to 2 for the offset and 3 to 5 for the angles. Channel sums that
 * row's three waves, and the amplitudes and gain scale the result.
 */
#include "platform/camera_noise.h"

#include <cmath>

namespace platform {
namespace {

// Three sines per channel at frequencies with no simple ratio, so the sum never
// visibly repeats; weights sum to 1 to keep each channel within +-1.
struct Wave {
  double hz, phase, weight;
};
constexpr int kChannels = 6;
constexpr Wave kWaves[kChannels][3] = {
    {{2.13, 0.0, 0.55}, {3.71, 1.3, 0.30}, {6.93, 2.1, 0.15}},
    {{2.47, 0.7, 0.55}, {4.19, 2.9, 0.30}, {6.31, 0.4, 0.15}},
    {{1.97, 1.9, 0.55}, {3.37, 0.2, 0.30}, {7.07, 1.6, 0.15}},
    {{2.29, 2.5, 0.55}, {3.89, 1.1, 0.30}, {5.83, 3.0, 0.15}},
    {{2.61, 0.3, 0.55}, {4.43, 2.2, 0.30}, {6.67, 0.9, 0.15}},
    {{1.83, 1.4, 0.55}, {3.13, 0.6, 0.30}, {5.59, 2.7, 0.15}},
};

float Channel(int c, double t, double frequency) {
  constexpr double kTwoPi = 6.283185307179586;
  double sum = 0;
  // frequency scales time but not phase: at 2.0 the 2.13 Hz wave runs at 4.26 Hz from the same
  // start.
  for (const Wave& w : kWaves[c]) sum += w.weight * std::sin(kTwoPi * w.hz * frequency * t + w.phase);
  return static_cast<float>(sum);
}

}  // namespace

CameraShake SampleShake(double realSeconds, const CameraNoiseProfile& profile, float gain) {
  CameraShake s;
  if (gain == 0) return s;
  // An amplitude of 0.02 at gain 10 bounds each axis at 0.2.
  const float move = profile.positionAmplitude * gain;
  const float turn = profile.angleAmplitude * gain;
  const double f = profile.frequency;
  s.offset = Vec3(Channel(0, realSeconds, f), Channel(1, realSeconds, f), Channel(2, realSeconds, f)) * move;
  s.degrees = Vec3(Channel(3, realSeconds, f), Channel(4, realSeconds, f), Channel(5, realSeconds, f)) * turn;
  return s;
}

}  // namespace platform
