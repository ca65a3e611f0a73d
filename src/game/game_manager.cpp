/*
 * Starts, resets and advances stages. Initialize is the shared path of launch and Reset: it clears
 * the run's flags, loads score and stage from the store, and has StartStage choose a course for
 * DequeueWall to build. Reset first returns the old patterns to their queues, then initializes,
 * then restores the character, panels and buttons. Score and stage pass from one run to the next
 * through the preferences, so a change not stored before Reset is lost.
 */
#include "game/game_manager.h"

#include <string>

#include "course/op.h"
#include "course/pattern_rotation.h"
#include "platform/counter.h"
#include "platform/world.h"
#include "player/camera_control.h"
#include "player/player_control.h"
#include "services/facebook_manager.h"
#include "services/time_interstitial_shower.h"

namespace {
// Where the four lights swing from and to (world Euler angles).
const platform::Vec3 kLightFrom[4] = {{0, 0, -15}, {-15, 0, 0}, {0, 0, -15}, {-15, 0, 0}};
const platform::Vec3 kLightTo[4] = {{0, 0, 15}, {15, 0, 0}, {0, 0, 15}, {15, 0, 0}};
}  // namespace

void GameManager::OnCreate() {
  // A second game manager neither replaces the first nor goes away; it runs
  // the remaining steps on itself.
  RegisterInstance();
  // The fever offer's countdown counts frames.
  GetWorld().Clock().SetTargetFrameRate(60);
  // Initialize takes pattern copies from the queues of oP, so oP is set up first.
  oP->Initialized();
  Initialize();
  // Follows Initialize, because building the course moves the character to its start.
  startCelebrationParticle->SetPosition(playerControl->Player->Position() + platform::Vec3(0, 5, 0));
  startCelebrationParticle->SetActive(true);
  // The stored flag makes this a single report per store; StageReset erases the flag along with
  // everything else.
  if (GetWorld().Prefs().GetInt("clear", 0) == 0) {
    FacebookManager::instance()->ClearStage(0);
    GetWorld().Prefs().SetInt("clear", 1);
  }
}

void GameManager::OnApplicationQuit() { GetWorld().Prefs().SetInt("score", score); }

void GameManager::Initialize() {
  isBonus = isStart = isWalk = isStartFever = isShake = isFever = false;
  // Kills every running tween, so it has to come before StartStage sets the patterns turning.
  LightMove();
  endLine->SetActive(true);
  celebrationParticle->SetActive(false);
  playerControl->Speed = 0.5f;
  blockSound->SetPitch(0.4f);
  keepScoreCount = 2;
  wallCount = 3;

  // A countdown left over from the previous run would tick the same counters as the new one.
  StopRoutine("RVFeverCount");
  feverRVGaze->SetFillAmount(1);
  // The first call turns 3 and 0 into 2 and 60, which makes 180 ticks in all; at 0.0055 each they
  // bring the gauge from 1 down to about 0.01.
  feverCount_s = 3;
  feverCount_ms = 0;
  feverCount->SetText("3 : 00");
  feverRvBtn->SetLocalScale(platform::Vec3(1, 1, 1));
  StartRoutine("RVFeverCount", RVFeverCount());

  platform::Preferences& prefs = GetWorld().Prefs();
  score = prefs.GetInt("score", 0);
  Stage = prefs.GetInt("stage", 1);
  stageType = prefs.GetInt("stagetype", 1);
  // Needs stageType loaded, since DequeueWall derives isBonus from it.
  StartStage(Stage);
  FacebookManager::instance()->TryStage(Stage);

  CurrentStageText->SetText(std::to_string(Stage));
  // The stage a clear leads to: the largest int is followed by itself.
  NextStageText->SetText(std::to_string(platform::CountUp(Stage)));
  bestScoreText->SetText("BEST : " + std::to_string(prefs.GetInt("bestscore", 0)));
  scoreText->SetText(std::to_string(score));
  if (GetWorld().GetTrace().Enabled()) {
    GetWorld().GetTrace().Emit("stage", {{"op", "start"}, {"stage", Stage}, {"score", score}});
  }
}

void GameManager::StartStage(int stage) {
  struct Layout {
    int wallType;
    int w[4];
  };
  // Stages 1 to 5 have fixed courses; positions beyond the course are unused.
  static const Layout kFixed[5] = {
      {0, {0, 1, 6, 0}}, {1, {1, 2, 0, 0}}, {5, {0, 3, 0, 0}}, {3, {1, 3, 0, 6}}, {2, {1, 3, 5, 0}}};
  if (stage >= 1 && stage <= 5) {
    // Stage 4 takes group 3 with patterns 1, 3, 0 and 6. Stage 2 has only three positions, so its
    // fourth number goes unread.
    const Layout& l = kFixed[stage - 1];
    StartRoutine(DequeueWall(l.w[0], l.w[1], l.w[2], l.w[3], 0, 0, 0, 0, 0, 0, l.wallType, false));
    return;
  }
  int wallType;
  if (stage >= 6 && stage <= 20) {
    // Stages 6 to 20 cycle through the groups in this order, one per stage.
    static const int kCycle[7] = {6, 4, 0, 1, 5, 3, 2};
    // Stage 6 gets group 6 and stage 12 group 2; stages 13 and 20 begin the cycle again with group
    // 6.
    wallType = kCycle[(stage - 6) % 7];
  } else {
    // Stages above 20, and any below 1, get a random group.
    wallType = GetWorld().Rng().Range(0, 7);
  }
  StartRoutine(DequeueWall(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, wallType, true));
}

void GameManager::Reset() {
  // Returns the copies before Initialize draws new ones, so their queues have them again and
  // wallList starts empty.
  WallEnqueue();
  Initialize();
  gameoverPanel->SetActive(false);
  WaterParticle->SetActive(false);
  SharkParents->SetActive(false);
  changeBallPanel->SetActive(false);
  // A tower hit just before the stage closed would still be rising over the
  // new start screen.
  TargetScoreEffectText->Object().SetActive(false);
  playerControl->Reset();
  settingPanel->SetActive(true);
  cp->SetActive(true);
  if (Stage >= 5) feverRvBtn->SetActive(true);
  SettingReset();
  targetScore = 0;
  rouletteScore = 0;
  progressBar->SetFillAmount(0);
  cameraControl->CinemaCamReset();
  TimeInterstitialShower::instance()->CheckTimeAndShowInterstitial();
}

void GameManager::NextStageBtn() {
  // Cycles 1, 2, 3 and back to 1, and any other value also becomes 1. It is stored before Reset
  // because Initialize reads it back.
  stageType = (stageType == 1) ? 2 : (stageType == 2) ? 3 : 1;
  GetWorld().Prefs().SetInt("stagetype", stageType);
  Reset();
}

void GameManager::StageReset() { GetWorld().Prefs().DeleteAll(); }

void GameManager::WallEnqueue() {
  for (platform::SceneObject* pattern : wallList) pattern->GetComponent<PatternRotation>()->Enqueue();
  // Without this, the next return would queue the same copies twice.
  wallList.clear();
}

// Undoes the slides of SettingHide by writing the rest positions directly.
void GameManager::SettingReset() {
  touchToStart->SetActive(true);
  soundBtn->SetLocalPosition(platform::Vec3(-330, -900, 0));
  vibrationBtn->SetLocalPosition(platform::Vec3(0, -900, 0));
  snsBtn->SetLocalPosition(platform::Vec3(330, -900, 0));
  touchToStart->SetLocalPosition(platform::Vec3(0, -600, 0));
  cp->SetLocalPosition(platform::Vec3(-330, 400, 0));
}

void GameManager::CurrentProgress() {
  // With a start at z = 180 and a divisor of 123, z = 241.5 fills half the bar.
  progressBar->SetFillAmount((playerControl->Player->Position().z - startPos) / currentProgressPoint);
}

void GameManager::LightMove() {
  platform::TweenManager& tweens = GetWorld().Tweens();
  tweens.KillAll();
  // A killed swing leaves its light partway, so each is put back at its starting angle; the swing
  // then covers 30 degrees, through 0.
  for (int i = 0; i < 4; ++i) lightList.at(static_cast<size_t>(i))->SetEulerAngles(kLightFrom[i]);
  for (int i = 0; i < 4; ++i) {
    const float duration = GetWorld().Rng().Range(0.5f, 2.5f);
    tweens.Rotate(*lightList[static_cast<size_t>(i)], kLightTo[i], duration, platform::RotateMode::Shortest)
        .SetEase(platform::Ease::Linear)
        .SetLoops(-1, platform::LoopType::Yoyo);
  }
}
