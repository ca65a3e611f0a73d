/*
 * Starts fever mode and runs it to its end. Fever fills the gauge, scales the player up and
 * switches camera and clock; FeverGaze then checks the gauge once per physics step. When it is
 * empty, the same routine resets size, clock, speed and effects.
 */
#include "game/game_manager.h"
#include "platform/world.h"
#include "player/camera_control.h"
#include "player/player_control.h"
#include "shell/vibration.h"

void PlayerControl::Fever(bool isRV) {
  GameManager* gm = GameManager::instance();
  // Filled before FeverGaze starts: an empty gauge would make its first pass end the fever.
  feverGazeFill->SetFillAmount(1);
  gm->isFever = true;
  gm->defaultSmoke->SetActive(false);
  const float s = isRV ? 1.0f : 0.5f;
  GetWorld().Tweens().Scale(*Player, platform::Vec3(s), 0.2);
  cameraControl->Fever();
  // Not started by name: the stop-by-name calls of the touch handling never end it.
  StartRoutine(FeverGaze(isRV));
  feverSound->Play();  // from the start, also when already playing
  PlayHapticIfAllowed(GetWorld(), platform::HapticKind::kSuccess);
}

platform::Routine PlayerControl::FeverGaze(bool isRv) {
  GameManager* gm = GameManager::instance();
  bool first = true;
  for (;;) {
    if (first) {
      feverGazeFill->SetSprite(defaultFeverImage);
      first = false;
    } else if (feverGazeFill->FillAmount() < 0.3f) {
      warningImage->SetActive(true);
    }
    if (feverGazeFill->FillAmount() > 0) {
      // With isRv nothing is drained here, so the loop lasts until other code empties the gauge.
      if (!isRv) {
        const float step = static_cast<float>(GetWorld().Clock().CurrentDelta());
        // At 0.3 per game second a full gauge lasts about 3.3 game seconds, or 2.8 real seconds at
        // scale 1.2.
        feverGazeFill->SetFillAmount(feverGazeFill->FillAmount() - 0.3f * step);
      }
      co_await platform::NextPhysicsStep();
      continue;
    }
    feverGazeFill->SetSprite(defaultGazeImage);
    feverGaze->Object().SetActive(false);
    warningImage->SetActive(false);
    gm->SmokeParticle->SetActive(false);
    gm->FlameParticle->SetActive(false);
    gm->feverWindParticle->SetActive(false);
    gazeActiveTime = 0;
    isGaze = false;
    GetWorld().Tweens().Scale(*Player, platform::Vec3(0.3f), 0.5);
    PlayerAni->SetBool("isFeverRun", false);
    gm->isFever = false;
    GetWorld().Clock().SetScale(1);
    // Together with scale 1 this keeps 1 / 0.02 = 50 steps per real second.
    GetWorld().Clock().SetPhysicsStep(0.02);
    if (gm->isWalk) {
      Speed = 0.1f;
    } else {
      Speed = 0.5f;
      cameraControl->RunCam();
      gm->defaultSmoke->SetActive(true);
    }
    if (isRun) StartRoutine("ActiveGaze", ActiveGaze());
    co_return;
  }
}
