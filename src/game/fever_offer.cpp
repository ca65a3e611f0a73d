#include <string>

#include "game/game_manager.h"
#include "platform/world.h"
#include "player/player_control.h"
#include "services/ads_manager.h"

platform::Routine GameManager::RVFeverCount() {
  if (feverCount_ms <= 0) {
    if (feverCount_s <= 0) {
      GetWorld().Tweens().Scale(*feverRvBtn, platform::Vec3(0, 0, 0), 0.5);
      co_return;
    }
    feverCount_s = feverCount_s - 1;
    feverCount_ms = 60;
  }
  // At the 60 fps target this is the next frame: one tick per frame.
  co_await platform::RealSeconds(0.01);
  feverCount_ms = feverCount_ms - 1;
  feverRVGaze->SetFillAmount(feverRVGaze->FillAmount() - 0.0055f);
  feverCount->SetText(std::to_string(feverCount_s) + " : " + std::to_string(feverCount_ms));
  StartRoutine("RVFeverCount", RVFeverCount());
}

void GameManager::StartFeverBtn() {
  isStartFever = true;
  AdsManager::instance()->ShowRewardedVideo();
}

void GameManager::StartFeverReward() {
  playerControl->Fever(true);
  settingPanel->SetActive(false);
  // After Fever, which sets its own speed: a rewarded fever runs faster.
  playerControl->Speed = 1.2f;
}

void GameManager::BlockSoundPlay() {
  soundCount = soundCount + 1;
  if ((isFever && soundCount >= 4) || (!isFever && soundCount >= 2)) {
    blockSound->PlayOneShot(blockClip);
    soundCount = 0;
  }
  if (blockSound->Pitch() <= 1.5f) blockSound->SetPitch(blockSound->Pitch() + 0.004f);
}

void GameManager::SuccessSoundPlay() {
  blockSound->SetPitch(1);
  blockSound->PlayOneShot(successClip);
  GetWorld().Prefs().SetInt("score", score);
}

void GameManager::ScoreSoundPlay() {
  scoreSound->Stop();
  scoreSound->Play();
}

platform::Routine GameManager::SettingHide() {
  // Canvas units: far enough to leave the screen of any shape.
  constexpr float kAway = 1500;
  platform::TweenManager& tweens = GetWorld().Tweens();
  feverRvBtn->SetActive(false);
  platform::Sequence slide = tweens.NewSequence();
  slide.Append(tweens.LocalMoveY(*soundBtn, -kAway, 0.5));
  slide.Join(tweens.LocalMoveX(*cp, -kAway, 0.5));
  slide.Join(tweens.LocalMoveX(*touchToStart, kAway, 0.5));
  co_await platform::GameSeconds(0.1);
  tweens.LocalMoveY(*vibrationBtn, -kAway, 0.5);
  co_await platform::GameSeconds(0.1);
  tweens.LocalMoveY(*snsBtn, -kAway, 0.5);
  co_await platform::GameSeconds(0.3);
  settingPanel->SetActive(false);
  SettingReset();
  touchToStart->SetActive(false);
  // The first three slides end at this same moment, 0.5 s after the touch.
  // Which of the two a frame applied last depended on how that frame rate's
  // steps rounded (these waits each round up to a frame, the slide counts
  // from the touch's own frame), so at most rates the reset above came after
  // the slide and put the cross-promotion button back on screen for the whole
  // run. The slides end here, at their targets, whatever the frame rate.
  slide.Kill();
  const auto slideTo = [](platform::SceneObject& o, int axis, float to) {
    platform::Vec3 p = o.LocalPosition();
    p[axis] = to;
    o.SetLocalPosition(p);
  };
  slideTo(*soundBtn, 1, -kAway);
  slideTo(*cp, 0, -kAway);
  slideTo(*touchToStart, 0, kAway);
}
