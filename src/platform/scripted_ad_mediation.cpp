/*
 * Plays the ad SDK from queued outcomes, turning each load, show, close or click into posted
 * events. Loads and shows consume the script of their own format, and a default outcome stands in
 * when the queue is empty. An ad that doesn't close itself stays in open_, shared by both formats,
 * until Close posts its ending.
 */
#include "platform/scripted_ad_mediation.h"

namespace platform {

void ScriptedAdMediation::StartSdk() {
  // The flag is set only when the event is posted, so a start made while initialising is switched
  // off doesn't use up the one report.
  if (!initializes_ || initPosted_) return;
  initPosted_ = true;
  Post({AdEventKind::Initialized});
}

void ScriptedAdMediation::LoadUnit(AdFormat format, const std::string& unit) {
  FormatScript& script = Queue(format);
  LoadOutcome outcome;
  if (!script.loads.empty()) {
    outcome = script.loads.front();
    script.loads.pop_front();
  }
  switch (outcome.result) {
    case LoadResult::Fill: Post({AdEventKind::Loaded, format, unit}); break;
    case LoadResult::Fail: Post({AdEventKind::LoadFailed, format, unit, outcome.errorCode}); break;
    // Posts nothing; the unit waits in order until ResolveLoad answers it.
    case LoadResult::Hold: script.held.push_back(unit); break;
  }
}

bool ScriptedAdMediation::ResolveLoad(AdFormat format, bool fills, int errorCode) {
  FormatScript& script = Queue(format);
  if (script.held.empty()) return false;
  // Copied, because pop_front destroys the string it came from.
  const std::string unit = script.held.front();
  script.held.pop_front();
  if (fills) {
    Post({AdEventKind::Loaded, format, unit});
  } else {
    Post({AdEventKind::LoadFailed, format, unit, errorCode});
  }
  return true;
}

void ScriptedAdMediation::ShowUnit(AdFormat format, const std::string& unit, bool wasReady) {
  // This refusal and the next return before the queue is read, so the scripted outcome is kept for
  // a later show.
  if (!wasReady) {
    Post({AdEventKind::DisplayFailed, format, unit, ad_error::kNotReady});
    return;
  }
  if (open_) {
    Post({AdEventKind::DisplayFailed, format, unit, ad_error::kAlreadyShowing});
    return;
  }
  FormatScript& script = Queue(format);
  ShowOutcome outcome;
  if (!script.shows.empty()) {
    outcome = script.shows.front();
    script.shows.pop_front();
  }
  if (!outcome.displays) {
    Post({AdEventKind::DisplayFailed, format, unit, outcome.errorCode});
    return;
  }
  Post({AdEventKind::Displayed, format, unit});
  const OpenAd ad{format, unit, outcome};
  // Posted ahead of any Hidden. A self-closing ad thus gives Displayed, Reward, Hidden, and with
  // AfterClose it gives Displayed, Hidden, Reward.
  if (format == AdFormat::Rewarded && outcome.reward == RewardTiming::BeforeClose)
    Post({AdEventKind::Reward, format, unit, 0, outcome.grant});
  if (outcome.closesItself) {
    PostClose(ad);
  } else {
    open_ = ad;
  }
}

void ScriptedAdMediation::PostClose(const OpenAd& ad) {
  Post({AdEventKind::Hidden, ad.format, ad.unit});
  if (ad.format == AdFormat::Rewarded && ad.outcome.reward == RewardTiming::AfterClose)
    Post({AdEventKind::Reward, ad.format, ad.unit, 0, ad.outcome.grant});
}

bool ScriptedAdMediation::Close() {
  if (!open_) return false;
  // Copied before the reset, which destroys the stored ad PostClose still needs.
  const OpenAd ad = *open_;
  open_.reset();
  PostClose(ad);
  return true;
}

bool ScriptedAdMediation::Click() {
  // An open interstitial takes no click and leaves the result false.
  if (!open_ || open_->format != AdFormat::Rewarded) return false;
  Post({AdEventKind::Clicked, open_->format, open_->unit});
  return true;
}

std::vector<std::string> ScriptedAdMediation::ArgumentsOf(std::string_view method) const {
  std::vector<std::string> out;
  for (const Call& c : calls_) {
    if (c.method == method) out.push_back(c.argument);
  }
  return out;
}

}  // namespace platform
