#pragma once
// The camera director on the real camera: switches among seven virtual
// cameras by priority, shakes them, and sets the blend time.
//   0 sharks, 1 ending (the ball), 2 throw, 3 fever, 4 walk, 5 run, 6 stand
#include <vector>

#include "platform/camera_brain.h"
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/virtual_camera.h"

class CameraControl : public platform::Component {
 public:
  // The camera on the same object, found before the first frame.
  platform::CameraBrain* Cam = nullptr;
  std::vector<platform::VirtualCamera*> CinemaCamList;
  // An extra camera that the key A raises above all others.
  platform::VirtualCamera* ctr = nullptr;

  void OnFirstFrame() override;
  void OnFrame() override;

  void CinemaCamReset();
  void RunCam();
  void ThrowCam();
  void EndingCam();
  void SharkCam();
  void WalkCam();
  void StandCam();
  void Fever();
  void CinemaCamSpeed(float time);
  platform::Routine DeathShake();
  platform::Routine FeverShake();
  platform::Routine BallShake();
  void CameraFollowTargetSetting(platform::SceneObject* target, platform::SceneObject* ball);
};
