#pragma once
// The camera brain sits on the real camera and decides what it shows.
//
// Each frame, as late work after the tweens (phase 8, see world.h):
//  1. The live camera is the enabled virtual camera with the highest priority;
//     among equals, the one raised (given a priority or enabled) most recently.
//  2. When the live camera changes, the view blends from what was on screen to
//     the new camera over the default blend time, eased in and out. The very
//     first camera the brain shows is a cut. A blend interrupted by another
//     change starts again from the view of that moment.
//  3. The live camera's noise gain adds a shake to the result.
//  4. The result is written to the brain's own object and kept for the renderer.
// With no enabled virtual camera the view stays where it was.
//
// Blends and shakes run on real time, not game time: the game blends over 3 s,
// 5 s and 0.4 s while ball hits drop the time scale to 0.2 for moments, and a
// blend that stalled in slow motion (or under an ad at scale 0) would look
// like a frozen screen.
//
// Every change of the live camera is traced as `camera` with `live` (the index
// in the camera list, or the camera object's name when it is not listed) and
// `blend` (the seconds used, 0 for a cut).
#include <utility>
#include <vector>

#include "platform/camera_pose.h"
#include "platform/component.h"

namespace platform {

class CameraRegistry;
class VirtualCamera;

class CameraBrain : public Component {
 public:
  ~CameraBrain() override;

  // Real seconds for the next change of live camera; 0 cuts; 1 until set. A
  // running blend keeps the time it started with.
  double DefaultBlend() const { return defaultBlend_; }
  void SetDefaultBlend(double seconds) { defaultBlend_ = seconds > 0 ? seconds : 0; }

  // The director's cameras; only used to name the live camera in the trace.
  void SetCameraList(std::vector<VirtualCamera*> cameras) { list_ = std::move(cameras); }

  // The camera the priorities make live right now (null when none is enabled).
  VirtualCamera* ChooseLive() const;
  // The camera shown by the last update.
  VirtualCamera* LiveCamera() const { return live_; }

  bool IsBlending() const { return blending_; }
  // Real seconds the current blend lasts.
  double BlendDuration() const { return duration_; }

  // The final view of the last update, shake included.
  const CameraPose& Pose() const { return pose_; }
  float FieldOfView() const { return pose_.fieldOfView; }

  // The late work; the registry calls it once a frame.
  void UpdateCamera();
  // Drops pointers to a camera that is being destroyed.
  void ForgetCamera(VirtualCamera& camera);

  void OnEnable() override;

  // Blend weight of the incoming camera after `t` of the blend (0..1): slow at
  // both ends, half way at the middle.
  static float EaseInOut(float t);

 private:
  void BeginChange(VirtualCamera* next);

  CameraRegistry* registry_ = nullptr;
  std::vector<VirtualCamera*> list_;
  double defaultBlend_ = 1.0;

  VirtualCamera* live_ = nullptr;
  // The outgoing camera while it still moves with its targets; null when the
  // blend runs from a frozen view. `fromPose_` is its view as of the last update.
  VirtualCamera* fromCamera_ = nullptr;
  CameraPose fromPose_;
  bool blending_ = false;
  double elapsed_ = 0;
  double duration_ = 0;

  CameraPose base_;  // without shake
  CameraPose pose_;  // with shake
  bool shownAny_ = false;
};

}  // namespace platform
