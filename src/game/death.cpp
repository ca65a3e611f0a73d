/*
 * Keeps the score in line with the store and plays out a death. DeathWall starts ActiveShark first
 * and calls ScoreSetting(false) next, which saves the lost score as "keepscore" and zeroes the
 * current one. The panel then counts down while its overlay fades to black, and the end of the
 * fade calls Reset, which loads "score" again. KeepScore has to write the restored score before
 * that load for it to survive.
 */
#include <string>

#include "game/game_manager.h"
#include "platform/counter.h"
#include "platform/world.h"
#include "player/camera_control.h"
#include "player/player_control.h"
#include "services/ads_manager.h"
#include "shell/vibration.h"

namespace {
// The overlay's resting colour: black at 100/255, where every death starts.
constexpr platform::Color kOverlayRest(0, 0, 0, 0.39215687f);
// The test is strict: a score of 50000 brings no offer, 50001 does.
constexpr int kKeepScoreOfferAbove = 50000;
}  // namespace

void GameManager::ScoreSetting(bool isCombo) {
  platform::Preferences& prefs = GetWorld().Prefs();
  if (isCombo) {
    // CountUp stays at the largest int instead of overflowing.
    score = platform::CountUp(score);
    KeepBestScore();
  } else {
    // Comes before the zeroing, or KeepScore would have nothing to bring back.
    prefs.SetInt("keepscore", score);
    score = 0;
  }
  scoreText->SetText(std::to_string(score));
  prefs.SetInt("score", score);
  CurrentProgress();
}

void GameManager::KeepBestScore() {
  // Only a score that passes the stored best is written, so a player below
  // their best costs no extra store write per broken wall.
  platform::Preferences& prefs = GetWorld().Prefs();
  if (score <= prefs.GetInt("bestscore", 0)) return;
  prefs.SetInt("bestscore", score);
  bestScoreText->SetText("BEST : " + std::to_string(score));
}

void GameManager::KeepScoreBtn() { AdsManager::instance()->ShowRewardedVideo(); }

void GameManager::KeepScore() {
  score = GetWorld().Prefs().GetInt("keepscore", 0);
  scoreText->SetText(std::to_string(score));
  // Stored at once: the reward arrives while the death sequence stands still
  // under the video, and the reset that follows reloads "score" from the store.
  GetWorld().Prefs().SetInt("score", score);
}

platform::Routine GameManager::ActiveShark() {
  platform::SceneObject& character = *playerControl->Player;
  // Decided before the first wait, while score still holds the lost value.
  KeepScoreParent->SetActive(score > kKeepScoreOfferAbove);
  playerControl->feverGazeFill->SetFillAmount(0);
  WaterParticle->SetPosition(character.Position() + platform::Vec3(-5, -8.5f, -8));
  WaterParticle->SetActive(true);
  if (GetWorld().GetTrace().Enabled()) {
    GetWorld().GetTrace().Emit("stage", {{"op", "death"}, {"stage", Stage}, {"score", score}});
  }
  co_await platform::GameSeconds(0.3);

  SharkParents->SetPosition(platform::Vec3(0, -5, character.Position().z - 2));
  SharkParents->SetActive(true);
  StartRoutine(cameraControl->DeathShake());
  gameoverPanel->SetActive(true);
  // Read from the store because score is already 0 after the wait.
  keepScoreText->SetText("score : " + std::to_string(GetWorld().Prefs().GetInt("keepscore", 0)));
  StartRoutine("KeepScoreCount", KeepScoreCount());
  PlayHapticIfAllowed(GetWorld(), platform::HapticKind::kFailure);
  co_await platform::GameSeconds(0.1);

  character.SetActive(false);
  platform::Image* overlay = gameoverPanel->GetComponent<platform::Image>();
  GetWorld()
      .Tweens()
      .ColorTo([overlay] { return overlay->GetColor(); }, [overlay](const platform::Color& c) { overlay->SetColor(c); },
               platform::Color(0, 0, 0, 1), 1.0)
      .SetTarget(gameoverPanel)
      .OnComplete([this, overlay] {
        overlay->SetColor(kOverlayRest);
        gameoverPanel->SetActive(false);
        keepScoreCountImage->SetSprite(keepScoreCountList.at(static_cast<size_t>(keepScoreCount)));
        // Has to precede Reset, which starts the light swings and the turning of the new course;
        // killing the tweens afterwards would stop those too.
        GetWorld().Tweens().KillAll();
        Reset();
      });
}

// Shows pictures 2, 1 and 0 for 0.35 s of game time each, about 1.05 s in all. Each step lowers
// the count and starts the routine again under the same name; at -1 the count goes back to 2 for
// the next death and the chain ends.
platform::Routine GameManager::KeepScoreCount() {
  if (keepScoreCount < 0) {
    keepScoreCount = 2;
    co_return;
  }
  keepScoreCountImage->SetSprite(keepScoreCountList.at(static_cast<size_t>(keepScoreCount)));
  GetWorld()
      .Tweens()
      .Scale(*keepGuardImg, platform::Vec3(1.2f), 0.15)
      .SetLoops(2, platform::LoopType::Yoyo)
      .SetEase(platform::Ease::Linear);
  co_await platform::GameSeconds(0.35);
  keepScoreCount = keepScoreCount - 1;
  StartRoutine("KeepScoreCount", KeepScoreCount());
}
