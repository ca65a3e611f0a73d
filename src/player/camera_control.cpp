/*
 * Switches views by rewriting priorities: a switch resets the whole list and, except for StandCam,
 * raises one entry to 100, so no earlier choice lingers. The shakes set noise on a fixed entry,
 * wait and clear it. Fever also changes animation, speed, particles and the clock, most of which
 * PlayerControl::FeverGaze puts back.
 */
#include "player/camera_control.h"

#include "game/game_manager.h"
#include "platform/world.h"
#include "player/player_control.h"

namespace {
// Positions in CinemaCamList, so the list must be filled in this order.
constexpr int kShark = 0, kEnding = 1, kThrow = 2, kFever = 3, kWalk = 4, kRun = 5;
// Must stay above the highest resting priority: with seven cameras that is 10 x 6 = 60.
constexpr int kSwitchedPriority = 100;
}  // namespace

void CameraControl::OnFirstFrame() { Cam = Object().GetComponent<platform::CameraBrain>(); }

void CameraControl::OnFrame() {
  if (GetWorld().GetInput().KeyDown("A")) ctr->SetPriority(200);
}

void CameraControl::CinemaCamReset() {
  for (size_t i = 0; i < CinemaCamList.size(); ++i) CinemaCamList[i]->SetPriority(static_cast<int>(10 * i));
}

void CameraControl::RunCam() {
  CinemaCamReset();
  CinemaCamList.at(kRun)->SetPriority(kSwitchedPriority);
}

void CameraControl::ThrowCam() {
  CinemaCamReset();
  CinemaCamList.at(kThrow)->SetPriority(kSwitchedPriority);
}

void CameraControl::EndingCam() {
  CinemaCamReset();
  CinemaCamList.at(kEnding)->SetPriority(kSwitchedPriority);
}

void CameraControl::SharkCam() {
  CinemaCamReset();
  CinemaCamList.at(kShark)->SetPriority(kSwitchedPriority);
}

void CameraControl::WalkCam() {
  CinemaCamReset();
  CinemaCamList.at(kWalk)->SetPriority(kSwitchedPriority);
}

// The reset alone is enough: the last entry, index 6 of seven, rests highest at 60.
void CameraControl::StandCam() { CinemaCamReset(); }

void CameraControl::Fever() {
  GameManager* gm = GameManager::instance();
  gm->feverWindParticle->SetActive(true);
  gm->SmokeParticle->SetActive(true);
  CinemaCamReset();
  CinemaCamList.at(kFever)->SetPriority(kSwitchedPriority);
  StartRoutine(FeverShake());
  PlayerControl* pc = gm->playerControl;
  pc->PlayerAni->SetBool("isFever", false);
  pc->PlayerAni->SetBool("isFeverRun", true);
  pc->Speed = 0.9f;
  gm->FlameParticle->SetActive(true);
  gm->GainParticle->SetActive(false);
  // 1.2 x 0.024 s keeps 50 physics steps per real second.
  GetWorld().Clock().SetScale(1.2);
  GetWorld().Clock().SetPhysicsStep(0.024);
}

void CameraControl::CinemaCamSpeed(float time) {
  // Cam is null until OnFirstFrame has run; a blend time set earlier is dropped.
  if (Cam) Cam->SetDefaultBlend(time);
}

// Waiting in real seconds keeps the shake independent of the time scale: noise runs from 0.1 s to
// about 0.4 s after the start.
platform::Routine CameraControl::DeathShake() {
  co_await platform::RealSeconds(0.1);
  CinemaCamList.at(kShark)->SetNoiseGain(7);
  co_await platform::RealSeconds(0.3);
  CinemaCamList.at(kShark)->SetNoiseGain(0);
}

platform::Routine CameraControl::FeverShake() {
  CinemaCamList.at(kFever)->SetNoiseGain(10);
  co_await platform::RealSeconds(0.3);
  CinemaCamList.at(kFever)->SetNoiseGain(0);
}

platform::Routine CameraControl::BallShake() {
  CinemaCamList.at(kEnding)->SetNoiseGain(10);
  co_await platform::RealSeconds(0.2);
  CinemaCamList.at(kEnding)->SetNoiseGain(0);
}

// Only the ending camera tracks the ball; entry 0 and those from 3 on get no look-at target here.
void CameraControl::CameraFollowTargetSetting(platform::SceneObject* target, platform::SceneObject* ball) {
  CinemaCamList.at(0)->SetFollowTarget(target);
  CinemaCamList.at(1)->SetFollowTarget(ball);
  CinemaCamList.at(1)->SetLookAtTarget(ball);
  CinemaCamList.at(2)->SetFollowTarget(target);
  CinemaCamList.at(2)->SetLookAtTarget(target);
  for (size_t i = 3; i < CinemaCamList.size(); ++i) CinemaCamList[i]->SetFollowTarget(target);
}
