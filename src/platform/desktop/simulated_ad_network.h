#pragma once
// The desktop's ad network: a stand-in that behaves like a real one, with no
// network at all. Everything runs on the world's real time, so a headless run
// (manual clock) is repeatable and a desktop run feels like a phone.
//
// - Initialize: "initialized" after initSeconds; never without an SDK key
//   (one log line says so). Loads before that fail with kNotInitialized.
// - Loads: "loaded" or "load_failed" after loadSeconds. Whether a load fills
//   follows loadPattern when set, else fillRate drawn from the network's own
//   generator (the world's generator is left alone, so ads never change the
//   course a seed builds).
// - Shows: at the next service phase a card covers the screen (IsCovering) and
//   the game's sound pauses. The card has a title, a countdown and a close
//   button. An interstitial's button appears when its countdown ends; a
//   rewarded ad's button is there at once, but the reward is granted only when
//   its countdown (the watch length) has run out. Closing sends "hidden".
//   Presses reach the card through the world (TakePress), whatever their source.
//   With autoCloseSeconds set (headless) the card closes itself. The reward
//   may instead follow "hidden" or never come (rewardTiming), and shows may
//   fail to display (displayFailureCode), to rehearse a misbehaving network.
// - Banner: created at the bottom centre; shown and hidden on request.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ad_mediation_base.h"
#include "platform/random.h"
#include "platform/ui_overlay.h"

namespace platform {

struct SimulatedAdSettings {
  double initSeconds = 0.3;  // real seconds from Initialize to "initialized"
  double loadSeconds = 0.5;  // real seconds from a load to its answer
  double fillRate = 1.0;     // share of loads that fill, 0..1
  // When not empty, decides loads instead of fillRate: one character per load
  // of a format, cycled, '+' fills and '-' fails ("--+" fails two of three).
  std::string loadPattern;
  int failureCode = ad_error::kNoFill;
  uint64_t seed = 1;  // for fillRate draws
  // Non-zero: every show of a loaded ad fails to display with this code, as
  // when a network's creative cannot be rendered.
  int displayFailureCode = 0;

  // When a rewarded ad watched to its end reports the reward. Some networks
  // send it only after "hidden"; a broken one never sends it at all.
  enum class RewardTiming { AtWatchEnd, AfterClose, Never };
  RewardTiming rewardTiming = RewardTiming::AtWatchEnd;

  double interstitialCloseSeconds = 3;  // countdown before its close button appears
  double rewardedWatchSeconds = 5;      // watch this long to earn the reward
  // A shown card closes itself this many real seconds after it appeared;
  // negative: only the close button closes it (a player at the desktop).
  double autoCloseSeconds = -1;
  AdReward reward{"reward", 1};

  // Headless runs: cards close themselves just after a rewarded ad's end.
  static SimulatedAdSettings Headless() {
    SimulatedAdSettings s;
    s.autoCloseSeconds = 6;
    return s;
  }
};

// What the frontend draws over the game while a full-screen ad shows.
struct AdCardState {
  bool visible = false;
  AdFormat format = AdFormat::Interstitial;
  std::string title;          // "Ad"
  std::string caption;        // one line under the title
  double secondsLeft = 0;     // real seconds left on the countdown; 0 once it has run out
  bool closeAvailable = false;
  bool rewardEarned = false;  // rewarded ads: watched to the end
};

class SimulatedAdNetwork : public AdMediationBase, public UiOverlay {
 public:
  explicit SimulatedAdNetwork(World& world, SimulatedAdSettings settings = {});

  AdCardState Card() const;
  // Draws the card while one shows (ad_card_elements.h).
  void AppendOverlay(Vec2 visibleCanvasSize, UiDrawList& out) const override;
  // The player presses the card's close button: true when it was available
  // and the card closed ("hidden" follows at the next service phase).
  bool PressClose();
  // Every press that begins while the card is up comes here from the world,
  // from the mouse, a finger or a script alike; one on the close button
  // closes the card when it may close.
  void TakePress(const PointerEvent& press) override;
  // Loads requested and not yet answered.
  size_t LoadsInFlight() const { return loads_.size(); }

 protected:
  void StartSdk() override;
  void LoadUnit(AdFormat format, const std::string& unit) override;
  void ShowUnit(AdFormat format, const std::string& unit, bool wasReady) override;
  void Advance(double realNow) override;

 private:
  struct PendingLoad {
    AdFormat format;
    std::string unit;
    double dueAt;
    bool fills;
  };
  struct Shown {
    bool pending = false;  // asked for; appears at the next service phase
    bool visible = false;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    double shownAt = 0;
    bool rewardEarned = false;
  };

  bool NextLoadFills(AdFormat format);
  double CountdownSeconds(AdFormat format) const;
  double Elapsed() const;
  void CloseCard();

  SimulatedAdSettings settings_;
  Random random_;
  bool initRequested_ = false;
  bool initPosted_ = false;
  double initAt_ = 0;
  int interstitialLoads_ = 0;
  int rewardedLoads_ = 0;
  std::vector<PendingLoad> loads_;
  Shown card_;
};

}  // namespace platform
