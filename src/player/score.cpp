#include "player/score.h"

#include <string>

#include "game/game_manager.h"
#include "platform/world.h"
#include "player/camera_control.h"
#include "player/player.h"
#include "shell/vibration.h"

namespace {
struct Level {
  const char* tag;
  int points;
  platform::Color color;
};
// The tower's five levels: points and the colour of their floating text.
const Level kLevels[5] = {{"SCORE100", 100, {1, 1, 0, 1}},
                          {"SCORE200", 200, {1, 180.0f / 255, 0, 1}},
                          {"SCORE300", 300, {1, 150.0f / 255, 0, 1}},
                          {"SCORE400", 400, {1, 100.0f / 255, 0, 1}},
                          {"SCORE500", 500, {1, 50.0f / 255, 0, 1}}};
}  // namespace

void Score::OnFirstFrame() {
  for (platform::Rigidbody* piece : scorePieceList) {
    PosList.push_back(piece->Object().LocalPosition());
    RotList.push_back(piece->Object().LocalEulerAngles());
  }
  scoreEffectText = GameManager::instance()->TargetScoreEffectText;
}

bool Score::IsStanding() const {
  for (const platform::Rigidbody* piece : scorePieceList) {
    if (piece->Object().ActiveSelf()) return true;
  }
  return false;
}

void Score::OnTriggerContact(platform::SceneObject& other) {
  if (!other.CompareTag("BALL")) return;
  // A level whose pieces were put away is only empty space until it stands
  // again; its trigger volume stays so the level can be stood up in place.
  if (!IsStanding()) return;
  GameManager* gm = GameManager::instance();
  gm->ScoreSoundPlay();
  GetWorld().Tweens().KillTarget(&Object());
  for (platform::Rigidbody* piece : scorePieceList) {
    StartRoutine(Slow());
    piece->SetKinematic(false);
    piece->AddExplosionVelocityChange(20, other.Position(), 0, 2);
    StartRoutine("PieceReset", PieceReset());
    PlayHapticIfAllowed(GetWorld(), platform::HapticKind::kHeavy);
  }
  StartRoutine(gm->cameraControl->BallShake());
  scoreEffectText->Object().SetActive(false);
  scoreEffectText->Object().SetActive(true);
  const float x = static_cast<float>(GetWorld().Rng().Range(-150, 150));
  scoreEffectText->Object().SetLocalPosition(platform::Vec3(x, 400, 0));
  for (const Level& level : kLevels) {
    if (Object().CompareTag(level.tag)) {
      gm->targetScore += level.points;
      scoreEffectText->SetColor(level.color);
      scoreEffectText->SetText("+ " + std::to_string(level.points));
      gm->player->ShowEndingResult();
      break;
    }
  }
}

platform::Routine Score::Slow() {
  platform::Time& clock = GetWorld().Clock();
  clock.SetScale(0.2);
  clock.SetPhysicsStep(0.004);
  co_await platform::RealSeconds(0.2);
  clock.SetScale(1);
  clock.SetPhysicsStep(0.02);
}

platform::Routine Score::PieceReset() {
  co_await platform::RealSeconds(1);
  for (size_t i = 0; i < scorePieceList.size(); ++i) {
    platform::Rigidbody& piece = *scorePieceList[i];
    piece.SetKinematic(true);
    piece.Object().SetActive(false);
    piece.Object().SetLocalPosition(PosList[i]);
    piece.Object().SetLocalEulerAngles(RotList[i]);
  }
}

void Score::ScoreSetting() {
  // Pieces still flying from a hit whose put-away is pending land back in
  // place now; the pending put-away would otherwise hide them again later.
  StopRoutine("PieceReset");
  for (size_t i = 0; i < scorePieceList.size(); ++i) {
    platform::Rigidbody& piece = *scorePieceList[i];
    piece.SetKinematic(true);
    // A kinematic body keeps its last motion for when it simulates again; the
    // next hit's explosion must start from rest.
    piece.SetVelocity(platform::Vec3(0));
    piece.SetAngularVelocity(platform::Vec3(0));
    piece.Object().SetLocalPosition(PosList.at(i));
    piece.Object().SetLocalEulerAngles(RotList.at(i));
    piece.Object().SetActive(true);
  }
}
