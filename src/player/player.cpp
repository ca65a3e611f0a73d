/*
 * Plays the end of a stage in two steps, driven by the tagged objects the character touches. WALK
 * shows the celebration and the result and starts the ending walk; END stops the character, starts
 * a dance and launches the timed routine that reports the clear, moves on to the next stage and
 * stands the tower up. The result is read from the game manager's running totals, so Score can
 * have it rewritten after a hit.
 */
#include "player/player.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/game_manager.h"
#include "platform/counter.h"
#include "platform/world.h"
#include "player/camera_control.h"
#include "player/player_control.h"
#include "player/score.h"
#include "services/facebook_manager.h"

void Player::OnTriggerContact(platform::SceneObject& other) {
  GameManager* gm = GameManager::instance();
  if (other.CompareTag("END")) {
    gm->cameraControl->CinemaCamSpeed(5);
    gm->playerControl->Speed = 0;
    EndingDance(GetWorld().Rng().Range(0, 14));
    // Switched off so that a second contact cannot run ActiveEndPanel again and advance the stage
    // twice.
    other.SetActive(false);
    gm->cameraControl->EndingCam();
    StartRoutine("ActiveEndPanel", ActiveEndPanel());
  }
  if (other.CompareTag("WALK")) {
    endingCelebration->SetActive(true);
    endingResult->SetActive(true);
    ShowEndingResult();
    gm->cameraControl->CinemaCamSpeed(3);
    gm->playerControl->EndingWalk();
  }
}

void Player::EndingDance(int value) {
  if (value < 0 || value > 13) value = 0;
  // DANCE13 takes seven characters and the terminator, which fills the buffer exactly; a value of
  // 7 gives DANCE07.
  char trigger[8];
  std::snprintf(trigger, sizeof trigger, "DANCE%02d", value);
  GameManager::instance()->playerControl->PlayerAni->SetTrigger(trigger);
}

platform::Routine Player::ActiveEndPanel() {
  GameManager* gm = GameManager::instance();
  co_await platform::GameSeconds(2);
  gm->cameraControl->CinemaCamSpeed(0.4f);
  gm->SuccessSoundPlay();
  // Reported before the stage number moves on, so the event names the stage just finished.
  FacebookManager::instance()->ClearStage(gm->Stage);
  if (GetWorld().GetTrace().Enabled()) {
    GetWorld().GetTrace().Emit("stage", {{"op", "clear"}, {"stage", gm->Stage}, {"score", gm->score}});
  }
  gm->Stage = platform::CountUp(gm->Stage);
  GetWorld().Prefs().SetInt("stage", gm->Stage);
  co_await platform::GameSeconds(0.7);
  gm->NextStageBtn();
  for (Score* level : towerLevels) level->ScoreSetting();
  endingCelebration->SetActive(false);
  endingResult->SetActive(false);
}

void Player::ShowEndingResult() {
  GameManager* gm = GameManager::instance();
  gm->targetScoreText->SetText(std::to_string(gm->targetScore));
  gm->rouletteScoreText->SetText(gm->rouletteScore > 0 ? "x " + std::to_string(gm->rouletteScore) : "");
  // Widened: five levels hit many times over at x10 may pass an int.
  const long long result = static_cast<long long>(gm->targetScore) * std::max(gm->rouletteScore, 1);
  gm->currentScoreText->SetText("= " + std::to_string(result));
}
