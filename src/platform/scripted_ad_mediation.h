#pragma once
// An ad-mediation SDK that does what a test (or the game's headless harness)
// tells it, and keeps every call it was given.
//
// - Initialize: the SDK reports itself initialised at the next service phase,
//   or never when SetInitializes(false).
// - Loads take the next queued outcome of their format (fill, fail with an
//   error code, or hold until ResolveLoad); the default outcome is a fill.
// - Shows of a ready unit take the next queued show outcome of their format:
//   display (with, for rewarded ads, the reward before the close, after it, or
//   never; closing by itself or only on Close) or fail to display. A show of a
//   unit that is not ready fails to display with ad_error::kNotReady.
// Every answer is an event delivered at a later service phase, never inside
// the call.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ad_mediation_base.h"

namespace platform {

class ScriptedAdMediation : public AdMediationBase {
 public:
  enum class LoadResult { Fill, Fail, Hold };
  struct LoadOutcome {
    LoadResult result = LoadResult::Fill;
    int errorCode = ad_error::kNoFill;  // for Fail
  };

  enum class RewardTiming { BeforeClose, AfterClose, Never };
  struct ShowOutcome {
    bool displays = true;
    int errorCode = 0;  // when it does not display
    RewardTiming reward = RewardTiming::BeforeClose;  // rewarded ads only
    // Hidden follows at once; otherwise the ad stays on screen until Close.
    bool closesItself = true;
    AdReward grant{"reward", 1};
  };

  // One call of the interface: the method's name and its argument as text.
  struct Call {
    std::string method;
    std::string argument;
    bool operator==(const Call&) const = default;
  };

  explicit ScriptedAdMediation(World& world) : AdMediationBase(world) {}

  // Whether Initialize leads to the "initialized" event; true unless set.
  void SetInitializes(bool initializes) { initializes_ = initializes; }

  void QueueLoad(AdFormat format, LoadOutcome outcome) { Queue(format).loads.push_back(outcome); }
  void QueueShow(AdFormat format, ShowOutcome outcome) { Queue(format).shows.push_back(outcome); }

  // Loads of the format held and not yet resolved.
  size_t HeldLoads(AdFormat format) { return Queue(format).held.size(); }
  // Answers the oldest held load of the format; false when none is held.
  bool ResolveLoad(AdFormat format, bool fills, int errorCode = ad_error::kNoFill);

  // The player closes the open ad: "hidden" (and an after-close reward)
  // follow at the next service phase. False when no ad waits for Close.
  bool Close();
  // The player taps the open rewarded ad; false when none is open.
  bool Click();

  const std::vector<Call>& Calls() const { return calls_; }
  // The arguments of every call of `method`, in order.
  std::vector<std::string> ArgumentsOf(std::string_view method) const;

 protected:
  void StartSdk() override;
  void LoadUnit(AdFormat format, const std::string& unit) override;
  void ShowUnit(AdFormat format, const std::string& unit, bool wasReady) override;
  void Called(std::string_view method, const std::string& argument) override {
    calls_.push_back({std::string(method), argument});
  }

 private:
  struct FormatScript {
    std::deque<LoadOutcome> loads;
    std::deque<ShowOutcome> shows;
    std::deque<std::string> held;
  };
  struct OpenAd {
    AdFormat format;
    std::string unit;
    ShowOutcome outcome;
  };
  FormatScript& Queue(AdFormat format) { return format == AdFormat::Interstitial ? interstitial_ : rewarded_; }
  void PostClose(const OpenAd& ad);

  bool initializes_ = true;
  bool initPosted_ = false;
  FormatScript interstitial_;
  FormatScript rewarded_;
  std::optional<OpenAd> open_;
  std::vector<Call> calls_;
};

}  // namespace platform
