#include "player/score.h"

#include <string>

#include "game/game_manager.h"
#include "platform/world.h"
#include "player/camera_control.h"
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

void Score::OnTriggerContact(platform::SceneObject& other) {
  if (!other.CompareTag("BALL")) return;
  GameManager* gm = GameManager::instance();
  gm->ScoreSoundPlay();
  GetWorld().Tweens().KillTarget(&Object());
  for (platform::Rigidbody* piece : scorePieceList) {
    StartRoutine(Slow());
    piece->SetKinematic(false);
    piece->AddExplosionVelocityChange(20, other.Position(), 0, 2);
    StartRoutine(PieceReset());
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
  for (platform::Rigidbody* piece : scorePieceList) piece->Object().SetActive(true);
}
