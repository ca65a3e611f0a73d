#include "game/death_wall.h"

#include "course/wall_parents.h"
#include "game/game_manager.h"
#include "platform/world.h"
#include "player/camera_control.h"
#include "player/player_control.h"
#include "shell/vibration.h"

void DeathWall::OnTriggerContact(platform::SceneObject& other) {
  GameManager* gm = GameManager::instance();
  // A burst wall's blocks are debris until its reset, and a dying character
  // meets nothing more.
  if (wallParent->isBroken || gm->playerControl->isDying) return;
  if (other.CompareTag("Player") && !isPass && gm->isFever) {
    PassReset();
    wallParent->BreakWall();
  }
  // Tested afresh: the break above has already spent this block.
  if (other.CompareTag("Player") && !gm->isFever && !isPass) {
    gm->playerControl->isRun = false;
    StartRoutine(Handicap(&other));
    wallParent->HandcapEffect();
    PassReset();
  }
}

platform::Routine DeathWall::Handicap(platform::SceneObject* other) {
  // Real time: the grace to lift the finger never stretches with the time scale.
  if (!GameManager::instance()->playerControl->isBackMove) co_await platform::RealSeconds(0.1);
  Death(other);
}

void DeathWall::Death(platform::SceneObject* other) {
  GameManager* gm = GameManager::instance();
  PlayerControl* pc = gm->playerControl;
  // One death at a time: a second deadly block met in the same step (the
  // capsule spans two neighbours) would store a "keepscore" of 0 over the
  // score just lost and start a second fade and reset.
  if (pc->isDying) return;
  if (pc->isHandicap) {
    pc->HandicapMove();
    return;
  }
  pc->isDying = true;
  gm->cameraControl->SharkCam();
  // Its first step sees the score before the death clears it.
  gm->StartRoutine(gm->ActiveShark());
  gm->ScoreSetting(false);
  gm->defaultSmoke->SetActive(false);
  jump = GetWorld().Tweens().NewSequence();
  platform::SceneObject* character = other;
  pc->isRun = false;
  pc->PlayerAni->SetBool("isDeath", true);
  jump.Append(GetWorld().Tweens().Jump(*character, character->Position() - platform::Vec3(0, 0.45f, 5), 2, 1, 0.7));
  jump.AppendCallback([pc, character] {
    pc->PlayerAni->SetBool("isDeath", false);
    pc->PlayerAni->SetBool("isRun", false);
    character->SetPosition(platform::Vec3(0, 0, character->Position().z));
  });
  PlayHapticIfAllowed(GetWorld(), platform::HapticKind::kFailure);
}
