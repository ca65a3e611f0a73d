#include "player/player.h"

#include <cstdio>

#include "game/game_manager.h"
#include "platform/counter.h"
#include "platform/world.h"
#include "player/camera_control.h"
#include "player/player_control.h"
#include "services/facebook_manager.h"

void Player::OnTriggerContact(platform::SceneObject& other) {
  GameManager* gm = GameManager::instance();
  if (other.CompareTag("END")) {
    gm->cameraControl->CinemaCamSpeed(5);
    gm->playerControl->Speed = 0;
    EndingDance(GetWorld().Rng().Range(0, 14));
    other.SetActive(false);
    gm->cameraControl->EndingCam();
    StartRoutine("ActiveEndPanel", ActiveEndPanel());
  }
  if (other.CompareTag("WALK")) {
    endingCelebration->SetActive(true);
    gm->cameraControl->CinemaCamSpeed(3);
    gm->playerControl->EndingWalk();
  }
}

void Player::EndingDance(int value) {
  if (value < 0 || value > 13) value = 0;
  char trigger[8];
  std::snprintf(trigger, sizeof trigger, "DANCE%02d", value);
  GameManager::instance()->playerControl->PlayerAni->SetTrigger(trigger);
}

platform::Routine Player::ActiveEndPanel() {
  GameManager* gm = GameManager::instance();
  co_await platform::GameSeconds(2);
  gm->cameraControl->CinemaCamSpeed(0.4f);
  gm->SuccessSoundPlay();
  FacebookManager::instance()->ClearStage(gm->Stage);
  if (GetWorld().GetTrace().Enabled()) {
    GetWorld().GetTrace().Emit("stage", {{"op", "clear"}, {"stage", gm->Stage}, {"score", gm->score}});
  }
  gm->Stage = platform::CountUp(gm->Stage);
  GetWorld().Prefs().SetInt("stage", gm->Stage);
  co_await platform::GameSeconds(0.7);
  gm->NextStageBtn();
  endingCelebration->SetActive(false);
}
