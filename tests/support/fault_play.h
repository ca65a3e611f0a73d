#pragma once
// A stretch of real play on the game scene while a service misbehaves: the
// finger holds and lifts in a steady rhythm through tries and stages, takes
// the fever offer and the keep-score offer whenever they show, and keeps its
// hands off the screen while a full-screen ad covers it. Along the way it
// checks that the game stays playable and counts what the ads paid out.
//
//   testing_support::FaultPlay play(world, scene, trace);
//   FaultPlayStats s = play.Run({});
//   EXPECT_TRUE(s.PlayContinued());
//
// Works on any world holding the game scene: the test harness's fakes or the
// program's own backends. Header-only so the fault tool can share it.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "content/game_scene.h"
#include "game/game_manager.h"
#include "platform/ad_mediation.h"
#include "platform/input.h"
#include "platform/trace.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_element.h"
#include "platform/world.h"
#include "player/player_control.h"
#include "services/ads_manager.h"

namespace testing_support {

struct FaultPlayOptions {
  double seconds = 150;      // real seconds of play
  double holdSeconds = 1.2;  // the finger's rhythm while running
  double liftSeconds = 0.4;
  // Sleep out each frame's 1/60 s, as a window would, so answers from other
  // threads (HTTP) arrive during play rather than after it.
  bool paceRealTime = false;
  // Longest a full-screen ad may cover the game, or the loading cover stay
  // up with no ad behind it, before the game counts as stuck.
  double stuckSeconds = 10;
  // The fever offer is taken at most once in this many real seconds: each
  // reward restarts the interstitial pacing (30 s in the scene), so taking
  // it at every try would never leave room for an interstitial.
  double feverGapSeconds = 45;
  // Keep-score offers taken; a paid one restores a score that offers again
  // at every later death.
  int keepScoreOffers = 1;
};

struct FaultPlayStats {
  int starts = 0, deaths = 0, clears = 0;
  // Stage events in the last third of the run: play was still going on.
  int lateStageEvents = 0;
  int offersTaken = 0;          // taps on the fever or keep-score button
  int keepScoreTaken = 0;       // of which on the keep-score button
  // A stage event after the first death still carries the stored score
  // above 50 000: a keep-score reward brought it back.
  bool scoreKeptAfterDeath = false;
  int rewardedDisplayed = 0;    // rewarded ads that reached the screen
  int rewardEvents = 0;         // "reward" events from the SDK
  int rewardsRouted = 0;        // rewards the game acted on (keep score / fever start)
  int mostRewardsPerAd = 0;     // "reward" events between one "displayed" and the next
  int interstitialsShown = 0;
  int highestStage = 0;
  double longestFrameMs = 0;
  std::string stuck;  // empty while the game stayed sane, else what went wrong first

  bool PlayContinued() const { return stuck.empty() && deaths + clears >= 2 && lateStageEvents > 0; }
};

class FaultPlay {
 public:
  FaultPlay(platform::World& world, content::GameScene& scene, const platform::RecordingTrace& trace)
      : world_(world), scene_(scene), trace_(trace) {}

  FaultPlayStats Run(const FaultPlayOptions& options) {
    FaultPlayStats stats;
    GameManager& gm = *scene_.gameManager;
    const int rewardsBefore = scene_.ads->RV_totalCount;
    const size_t traceBefore = trace_.Events().size();
    const double start = world_.Clock().RealTime();
    const double end = start + options.seconds;
    wallStart_ = std::chrono::steady_clock::now();
    frames_ = 0;
    longestMs_ = 0;
    pace_ = options.paceRealTime;

    size_t seenStarts = 0;
    bool feverTried = false, keepTried = false;
    int keepTaken = 0;
    double lastFever = -1;
    bool down = false;
    double phaseUntil = start + 0.5;  // let a try's start screen settle
    double coveredSince = -1, coverUpSince = -1;

    while (world_.Clock().RealTime() < end) {
      const double now = world_.Clock().RealTime();
      const platform::AdMediation* sdk = world_.Service<platform::AdMediation>();
      const bool covered = sdk && sdk->IsCovering();

      // A new try (reset or next stage): the offers may be taken again.
      const size_t starts = CountStage("start", traceBefore);
      if (starts != seenStarts) {
        seenStarts = starts;
        keepTried = false;
        feverTried = lastFever >= 0 && now - lastFever < options.feverGapSeconds;
        if (down) Pointer(false, {0, 0});
        down = false;
        phaseUntil = now + 0.5;
      }

      if (covered) {
        if (down) Pointer(false, {0, 0});
        down = false;
      } else if (gm.KeepScoreParent->ActiveInHierarchy() && !keepTried && keepTaken < options.keepScoreOffers) {
        keepTried = true;
        ++keepTaken;
        if (down) Pointer(false, {0, 0});
        down = false;
        TapButtonIn(*gm.KeepScoreParent);
        ++stats.offersTaken;
        ++stats.keepScoreTaken;
      } else if (!gm.isStart && !feverTried && now >= phaseUntil && gm.feverRvBtn->ActiveInHierarchy() &&
                 gm.feverRvBtn->LocalScale().x > 0.5f) {
        feverTried = true;
        lastFever = now;
        TapButtonIn(*gm.feverRvBtn);
        ++stats.offersTaken;
        phaseUntil = world_.Clock().RealTime() + 0.5;
      } else if (now >= phaseUntil) {
        down = !down;
        Pointer(down, {0, 0});
        phaseUntil = world_.Clock().RealTime() + (down ? options.holdSeconds : options.liftSeconds);
      }

      Step();

      // Sanity, checked after every frame; the first problem is kept.
      const double t = world_.Clock().RealTime();
      const bool coveredNow = sdk && sdk->IsCovering();
      coveredSince = coveredNow ? (coveredSince < 0 ? t : coveredSince) : -1;
      const bool coverUp = scene_.ads->pannelLoading && scene_.ads->pannelLoading->ActiveInHierarchy() && !coveredNow;
      coverUpSince = coverUp ? (coverUpSince < 0 ? t : coverUpSince) : -1;
      if (stats.stuck.empty()) {
        if (coveredSince >= 0 && t - coveredSince > options.stuckSeconds) stats.stuck = "an ad covers the game for good";
        if (coverUpSince >= 0 && t - coverUpSince > options.stuckSeconds)
          stats.stuck = "the loading cover stays up with no ad behind it";
        if (gm.Stage < 1) stats.stuck = "stage " + std::to_string(gm.Stage);
        if (gm.score < 0) stats.stuck = "score " + std::to_string(gm.score);
      }
      stats.highestStage = std::max(stats.highestStage, gm.Stage);
    }
    // Hands off until the last ad has closed, so each one shown has had
    // its chance to pay.
    if (down) Pointer(false, {0, 0});
    const double settleUntil = world_.Clock().RealTime() + options.stuckSeconds;
    while (world_.Clock().RealTime() < settleUntil) {
      const platform::AdMediation* sdk = world_.Service<platform::AdMediation>();
      if (!(sdk && sdk->IsCovering())) break;
      Step();
    }
    for (int i = 0; i < 10; ++i) Step();

    stats.longestFrameMs = longestMs_;
    stats.rewardsRouted = scene_.ads->RV_totalCount - rewardsBefore;
    const double lateFrom = start + options.seconds * 2 / 3;
    int rewardsThisAd = 0;
    bool died = false;
    for (size_t i = traceBefore; i < trace_.Events().size(); ++i) {
      const auto& e = trace_.Events()[i];
      const std::string ev = e.value("ev", "");
      if (ev == "stage") {
        const std::string op = e.value("op", "");
        stats.starts += op == "start";
        stats.deaths += op == "death";
        stats.clears += op == "clear";
        if (op != "start" && e.value("rt", 0.0) >= lateFrom) ++stats.lateStageEvents;
        if (died && op != "start" && e.value("score", 0) > 50000) stats.scoreKeptAfterDeath = true;
        died = died || op == "death";
      } else if (ev == "ad") {
        const std::string format = e.value("format", "");
        const std::string op = e.value("op", "");
        if (format == "interstitial" && op == "displayed") ++stats.interstitialsShown;
        if (format != "rewarded") continue;
        if (op == "displayed") {
          ++stats.rewardedDisplayed;
          rewardsThisAd = 0;
        } else if (op == "reward") {
          ++stats.rewardEvents;
          stats.mostRewardsPerAd = std::max(stats.mostRewardsPerAd, ++rewardsThisAd);
        }
      }
    }
    return stats;
  }

 private:
  // One frame, timed on the wall clock.
  void Step() {
    const auto before = std::chrono::steady_clock::now();
    world_.RunFrames(1);
    const auto after = std::chrono::steady_clock::now();
    longestMs_ = std::max(longestMs_, std::chrono::duration<double, std::milli>(after - before).count());
    ++frames_;
    if (pace_) std::this_thread::sleep_until(wallStart_ + std::chrono::microseconds(frames_ * 1000000 / 60));
  }

  size_t CountStage(const char* op, size_t from) {
    // Counted incrementally: the trace only grows.
    const auto& events = trace_.Events();
    for (; scanned_ < events.size(); ++scanned_) {
      if (scanned_ < from) continue;
      const auto& e = events[scanned_];
      if (e.value("ev", "") == "stage" && e.value("op", "") == op) ++stageStarts_;
    }
    return stageStarts_;
  }

  void Pointer(bool down, platform::Vec2 at) {
    platform::InputEvent e;
    e.kind = down ? platform::InputKind::PointerDown : platform::InputKind::PointerUp;
    e.pointerId = 0;
    e.position = at;
    e.time = world_.Clock().RealTime();
    world_.GetInput().Queue(e);
  }

  // Presses and lifts on the first button under `holder`, one frame each.
  void TapButtonIn(platform::SceneObject& holder) {
    platform::Button* button = holder.GetComponent<platform::Button>();
    if (!button) button = holder.GetComponentInChildren<platform::Button>(false);
    if (!button) return;
    const platform::Canvas* canvas = button->GetCanvas();
    const platform::Vec4 p = canvas->ToCanvas(button->Object()) * platform::Vec4(0, 0, 0, 1);
    Pointer(true, {p.x, p.y});
    Step();
    Pointer(false, {p.x, p.y});
  }

  platform::World& world_;
  content::GameScene& scene_;
  const platform::RecordingTrace& trace_;
  std::chrono::steady_clock::time_point wallStart_;
  int64_t frames_ = 0;
  double longestMs_ = 0;
  bool pace_ = false;
  size_t scanned_ = 0;
  size_t stageStarts_ = 0;
};

}  // namespace testing_support
