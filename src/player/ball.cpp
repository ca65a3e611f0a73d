/*
 * Stores the multiplier for the touched slot's tag in rouletteScore before asking the player to
 * show the ending result.
 */
#include "player/ball.h"

#include "game/game_manager.h"
#include "platform/scene_object.h"
#include "player/player.h"

void Ball::OnTriggerContact(platform::SceneObject& other) {
  GameManager* gm = GameManager::instance();
  if (other.CompareTag("X10")) {
    gm->rouletteScore = 10;
  } else if (other.CompareTag("X7")) {
    gm->rouletteScore = 7;
  } else if (other.CompareTag("X3")) {
    gm->rouletteScore = 3;
  } else if (other.CompareTag("X2")) {
    gm->rouletteScore = 2;
  } else {
    // Contacts with other tags leave the result unshown.
    return;
  }
  gm->player->ShowEndingResult();
}
