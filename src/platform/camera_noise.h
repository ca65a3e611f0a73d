#pragma once
// Camera shake: a smooth, repeatable wobble driven by real time, so a shake
// looks the same in slow motion and in every run with the same clock.
#include "platform/math.h"

namespace platform {

// How far a camera moves per unit of noise amplitude gain. The director shakes
// with gains of 7 to 10, so the defaults give a shake of about 0.15 to 0.2
// world units and 2 to 3 degrees at the peaks.
struct CameraNoiseProfile {
  float positionAmplitude = 0.02f;  // world units per unit of gain, along each camera axis
  float angleAmplitude = 0.3f;      // degrees per unit of gain, about each camera axis
  float frequency = 1.0f;           // scales the base frequencies of 2 to 7 Hz
};

struct CameraShake {
  Vec3 offset{0, 0, 0};   // in the camera's own axes
  Vec3 degrees{0, 0, 0};  // pitch, yaw, roll, applied in the camera's own frame
};

// The shake at `realSeconds` for `gain` (0 = still). Linear in the gain; each
// channel stays within +-1 times its amplitude.
CameraShake SampleShake(double realSeconds, const CameraNoiseProfile& profile, float gain);

}  // namespace platform
