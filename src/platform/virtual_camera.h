#pragma once
// A virtual camera: one candidate view. It never draws; the camera brain on the
// real camera shows the enabled virtual camera with the highest priority.
//
// Its view each frame:
//  - position: the follow target's world position + the follow offset (world
//    axes), or the camera object's own position when it follows nothing;
//  - rotation: looking from that position at the look-at target's world
//    position + the look-at offset, or the camera object's own rotation when it
//    looks at nothing.
// Targets are plain pointers: clear them before destroying the target object.
#include <cstdint>

#include "platform/camera_noise.h"
#include "platform/camera_pose.h"
#include "platform/component.h"

namespace platform {

class CameraRegistry;

class VirtualCamera : public Component {
 public:
  ~VirtualCamera() override;

  // Higher wins; 10 until set. Every call, even with the current value, puts this camera in
  // front of the others of equal priority (as does being enabled).
  int Priority() const { return priority_; }
  void SetPriority(int priority);
  // Order of the last priority change or enable among this world's cameras.
  uint64_t RaiseStamp() const { return raiseStamp_; }

  SceneObject* FollowTarget() const { return follow_; }
  void SetFollowTarget(SceneObject* target) { follow_ = target; }
  void SetFollowOffset(const Vec3& offset) { followOffset_ = offset; }

  SceneObject* LookAtTarget() const { return lookAt_; }
  void SetLookAtTarget(SceneObject* target) { lookAt_ = target; }
  void SetLookAtOffset(const Vec3& offset) { lookAtOffset_ = offset; }

  // Vertical, in degrees.
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }

  // Shake strength; 0 = still. The director sets 7 or 10 for a few tenths of a second.
  float NoiseGain() const { return noiseGain_; }
  void SetNoiseGain(float gain) { noiseGain_ = gain; }
  const CameraNoiseProfile& NoiseProfile() const { return noise_; }

  // The view as of now, without shake.
  CameraPose State() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraRegistry& Registry();

  CameraRegistry* registry_ = nullptr;
  int priority_ = 10;
  uint64_t raiseStamp_ = 0;
  SceneObject* follow_ = nullptr;
  SceneObject* lookAt_ = nullptr;
  Vec3 followOffset_{0, 0, 0};
  Vec3 lookAtOffset_{0, 0, 0};
  float fieldOfView_ = 60.0f;
  float noiseGain_ = 0.0f;
  CameraNoiseProfile noise_;
  bool listed_ = false;
};

}  // namespace platform
