/*
 * Turns touches into movement: a press raises isRun, physics steps move the character while that
 * flag or the animator's isWalk is up, and lifting the last finger lowers it. Presses also start
 * ActiveGaze, which collects hidden build-up time, then fills or drains the visible gauge until it
 * starts fever, empties or meets the ending walk. EndingWalk raises two walk flags together:
 * gm->isWalk ends the gauge, the animator's keeps the character moving.
 */
#include "player/player_control.h"

#include <algorithm>

#include "game/game_manager.h"
#include "platform/world.h"
#include "player/camera_control.h"

void PlayerControl::OnPointerDown(const platform::PointerEvent& event) {
  GameManager* gm = GameManager::instance();
  // An id is stored once, because a lift erases one entry; a duplicate left behind would keep the
  // list from emptying and the character running.
  if (std::find(heldPointers_.begin(), heldPointers_.end(), event.pointerId) == heldPointers_.end()) {
    heldPointers_.push_back(event.pointerId);
  }
  if (!gm->isStart) {
    // The first touch of a try both starts the stage and starts running.
    gm->isStart = true;
    StartRoutine(gm->SettingHide());
  }
  if (!isDying && !PlayerAni->GetBool("isDeath") && !PlayerAni->GetBool("isWalk")) {
    if (!gm->isFever) {
      gm->defaultSmoke->SetActive(true);
      cameraControl->RunCam();
      if (!isGaze && !GetWorld().Routines().IsRunning(gazeBuildUp_)) {
        gazeBuildUp_ = StartRoutine("ActiveGaze", ActiveGaze());
      }
    }
    PlayerAni->SetBool("isRun", true);
    isHandicap = false;
    isRun = true;
    // A lift within the last 1.5 real seconds left a pitch reset pending; it must not fire in the
    // middle of the resumed run.
    StopRoutine("BlockStackSoundReset");
  }
  if (gm->isWalk) {
    PlayerAni->SetBool("isThrow", true);
    gm->isThrow = false;
  }
}

void PlayerControl::OnPointerUp(const platform::PointerEvent& event) {
  GameManager* gm = GameManager::instance();
  const auto held = std::find(heldPointers_.begin(), heldPointers_.end(), event.pointerId);
  if (held != heldPointers_.end()) heldPointers_.erase(held);
  // Another finger still holds: the character runs on.
  if (!heldPointers_.empty()) return;
  isHandicap = true;
  if (!isDying && !PlayerAni->GetBool("isDeath") && !gm->isThrow && !PlayerAni->GetBool("isWalk")) {
    if (!gm->isFever) {
      PlayerAni->SetBool("isFeverRun", false);
      gm->isShake = false;
      cameraControl->StandCam();
      isRun = false;
    }
    PlayerAni->SetBool("isRun", false);
    isRun = false;
    gm->soundCount = 1;
    StartRoutine("BlockStackSoundReset", BlockStackSoundReset());
  }
  // Once the gauge shows, ActiveGaze has to keep running to drain it; isGaze holds its branch open
  // although the build-up time is back at 0.
  if (isGaze || gm->isFever) {
    gazeActiveTime = 0;
  } else {
    // The build-up time is kept: short presses add up.
    StopRoutine("ActiveGaze");
  }
}

void PlayerControl::OnPhysicsStep() {
  if (isRun || PlayerAni->GetBool("isWalk")) {
    Player->SetPosition(Player->Position() + platform::Vec3(0, 0, 1) * Speed);
  }
}

platform::Routine PlayerControl::ActiveGaze() {
  GameManager* gm = GameManager::instance();
  for (;;) {
    if (gm->isWalk) {
      feverGaze->Object().SetActive(false);
      warningImage->SetActive(false);
      gazeActiveTime = 0;
      isGaze = false;
      co_return;
    }
    const float step = static_cast<float>(GetWorld().Clock().CurrentDelta());
    // About half a second of pressing reaches 3. Two presses of 0.3 s give 1.8 + 1.8 = 3.6, so the
    // gauge appears during the second.
    gazeActiveTime += 6 * step;
    if (gazeActiveTime > 3 || isGaze) {
      isGaze = true;
      feverGaze->Object().SetActive(true);
      // Running fills an empty gauge in about 1.7 s (1 / 0.6); standing drains a full one in 5 s
      // (1 / 0.2).
      feverGazeFill->SetFillAmount(feverGazeFill->FillAmount() + step * (isRun ? 0.6f : -0.2f));
      if (feverGazeFill->FillAmount() >= 1) {
        Fever(false);
        co_return;
      }
      if (feverGazeFill->FillAmount() <= 0) {
        feverGaze->Object().SetActive(false);
        warningImage->SetActive(false);
        isGaze = false;
        gazeActiveTime = 0;
        gm->blockSound->SetPitch(0.4f);
        co_return;
      }
    }
    co_await platform::NextPhysicsStep();
  }
}

platform::Routine PlayerControl::BlockStackSoundReset() {
  co_await platform::RealSeconds(1.5);
  GameManager::instance()->blockSound->SetPitch(0.4f);
}

void PlayerControl::HandicapMove() {
  isBackMove = true;
  GetWorld().Tweens().MoveZ(*Player, Player->Position().z - 1.5f, 0.15).OnComplete([this] { isBackMove = false; });
}

void PlayerControl::Reset() {
  PlayerAni->Rebind();
  Player->SetActive(true);
  isHandicap = false;
  isRun = false;
  isDying = false;
  for (const char* flag : {"isRun", "isDeath", "isFever", "isFeverRun", "isThrow", "isReady"}) {
    PlayerAni->SetBool(flag, false);
  }
}

void PlayerControl::EndingWalk() {
  GameManager* gm = GameManager::instance();
  gm->defaultSmoke->SetActive(false);
  gm->isWalk = true;
  isRun = false;
  feverGazeFill->SetFillAmount(0);
  GetWorld().Tweens().Scale(*Player, platform::Vec3(0.3f), 0.2);
  // With isRun down, this flag alone lets OnPhysicsStep move the character, so the walk needs no
  // finger.
  PlayerAni->SetBool("isWalk", true);
  Speed = 0.1f;
  cameraControl->WalkCam();
}
