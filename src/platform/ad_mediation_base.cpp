/*
 * Turns each request into a Called notice, a trace event where one applies, and a backend
 * decision, then brings the backend's answers back through a queue. Backends Post events; RunHook
 * takes the queue over and Deliver updates readiness, initialisation or the cover before it calls
 * the game's handler. Some requests also act at once: a show uses up the unit's readiness, and
 * banner calls edit the banner map with no event to follow.
 */
#include "platform/ad_mediation_base.h"

#include <type_traits>

#include "platform/audio.h"

namespace platform {

namespace {
// The switch has no default, so a compiler can warn when a new kind has no name; the final return
// covers values outside the enum.
std::string_view EventOp(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::Initialized: return "initialized";
    case AdEventKind::Loaded: return "loaded";
    case AdEventKind::LoadFailed: return "load_failed";
    case AdEventKind::Displayed: return "displayed";
    case AdEventKind::DisplayFailed: return "display_failed";
    case AdEventKind::Clicked: return "clicked";
    case AdEventKind::Hidden: return "hidden";
    case AdEventKind::Reward: return "reward";
  }
  return "unknown";
}

// Arguments are not deduced, so they take the handler's exact parameter types.
template <class... Args>
void Call(const std::function<void(Args...)>& handler, std::type_identity_t<Args>... args) {
  // Invoking an empty std::function throws, so an event the game did not subscribe to is dropped
  // here.
  if (handler) handler(args...);
}

void CallInterstitialHandler(const AdEvents& on, const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Loaded: Call(on.interstitialLoaded, e.unit); break;
    case AdEventKind::LoadFailed: Call(on.interstitialLoadFailed, e.unit, e.errorCode); break;
    case AdEventKind::DisplayFailed: Call(on.interstitialDisplayFailed, e.unit, e.errorCode); break;
    case AdEventKind::Hidden: Call(on.interstitialHidden, e.unit); break;
    default: break;  // no handler for the rest: traced only
  }
}

void CallRewardedHandler(const AdEvents& on, const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Loaded: Call(on.rewardedLoaded, e.unit); break;
    case AdEventKind::LoadFailed: Call(on.rewardedLoadFailed, e.unit, e.errorCode); break;
    case AdEventKind::DisplayFailed: Call(on.rewardedDisplayFailed, e.unit, e.errorCode); break;
    case AdEventKind::Displayed: Call(on.rewardedDisplayed, e.unit); break;
    case AdEventKind::Clicked: Call(on.rewardedClicked, e.unit); break;
    case AdEventKind::Hidden: Call(on.rewardedHidden, e.unit); break;
    case AdEventKind::Reward: Call(on.rewardReceived, e.unit, e.reward); break;
    // Only Initialized is left, and Deliver returns before it could get here.
    default: break;
  }
}
}  // namespace

std::string_view AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
  }
  return "unknown";
}

AdMediationBase::AdMediationBase(World& world) : world_(world) {
  world.AddServicePump(this);
  world.AddScreenCover(this);
}

// A null format marks an event of the SDK as a whole, which carries only its op. The early return
// keeps an untraced run from building fields.
void AdMediationBase::TraceAd(const AdFormat* format, std::string_view op) {
  Trace& trace = world_.GetTrace();
  if (!trace.Enabled()) return;
  TraceFields fields = TraceFields::object();
  if (format) fields["format"] = std::string(AdFormatName(*format));
  fields["op"] = std::string(op);
  trace.Emit("ad", fields);
}

// --- Set-up ---------------------------------------------------------------------

void AdMediationBase::SetSdkKey(const std::string& key) {
  sdkKey_ = key;
  Called("SetSdkKey", key);
}

void AdMediationBase::SetUserId(const std::string& userId) {
  userId_ = userId;
  Called("SetUserId", userId);
}

void AdMediationBase::Initialize() {
  Called("Initialize", "");
  // Traced before the backend starts, so "init" precedes anything StartSdk causes. IsInitialized
  // stays false until the Initialized event is delivered.
  TraceAd(nullptr, "init");
  StartSdk();
}

void AdMediationBase::SetHasUserConsent(bool consent) {
  consent_ = consent;
  Called("SetHasUserConsent", consent ? "true" : "false");
}

// --- Full-screen formats --------------------------------------------------------

void AdMediationBase::Load(AdFormat format, const std::string& unit, std::string_view method) {
  Called(method, unit);
  TraceAd(&format, "load");
  // Nothing is checked here: a load before initialisation, or for a unit already ready, still
  // reaches the backend. Since ready_ is a set, two loads delivered for one unit still make it
  // ready for one show.
  LoadUnit(format, unit);
}

void AdMediationBase::Show(AdFormat format, const std::string& unit, std::string_view method) {
  Called(method, unit);
  TraceAd(&format, "show");
  // A loaded ad is shown once; the game loads the next one after "hidden".
  const bool wasReady = ready_.erase({format, unit}) > 0;
  // The unit already reads as not ready here, so wasReady carries the earlier answer. After one
  // load and two shows, the first passes true and the second false; the backend decides how to
  // answer each.
  ShowUnit(format, unit, wasReady);
}

void AdMediationBase::LoadInterstitial(const std::string& unit) { Load(AdFormat::Interstitial, unit, "LoadInterstitial"); }
void AdMediationBase::ShowInterstitial(const std::string& unit) { Show(AdFormat::Interstitial, unit, "ShowInterstitial"); }
void AdMediationBase::LoadRewarded(const std::string& unit) { Load(AdFormat::Rewarded, unit, "LoadRewarded"); }
void AdMediationBase::ShowRewarded(const std::string& unit) { Show(AdFormat::Rewarded, unit, "ShowRewarded"); }

bool AdMediationBase::IsInterstitialReady(const std::string& unit) const {
  return ready_.count({AdFormat::Interstitial, unit}) > 0;
}

bool AdMediationBase::IsRewardedReady(const std::string& unit) const {
  return ready_.count({AdFormat::Rewarded, unit}) > 0;
}

// --- Banner -----------------------------------------------------------------------

void AdMediationBase::CreateBanner(const std::string& unit) {
  Called("CreateBanner", unit);
  const AdFormat format = AdFormat::Banner;
  TraceAd(&format, "create");
  // The first call adds the entry, hidden by default; creating the same unit again keeps its
  // current visibility.
  banners_[unit].created = true;
}

void AdMediationBase::ShowBanner(const std::string& unit) {
  Called("ShowBanner", unit);
  const AdFormat format = AdFormat::Banner;
  TraceAd(&format, "show");
  // A banner that was never created has nothing to show.
  auto it = banners_.find(unit);
  if (it != banners_.end()) it->second.visible = true;
}

void AdMediationBase::HideBanner(const std::string& unit) {
  Called("HideBanner", unit);
  const AdFormat format = AdFormat::Banner;
  TraceAd(&format, "hide");
  auto it = banners_.find(unit);
  // Only visibility changes, so a later ShowBanner finds the entry and can show it without another
  // create.
  if (it != banners_.end()) it->second.visible = false;
}

AdBannerState AdMediationBase::Banner(const std::string& unit) const {
  auto it = banners_.find(unit);
  // An unknown unit gives a state with both flags false and adds no entry to the map.
  return it == banners_.end() ? AdBannerState{} : it->second;
}

bool AdMediationBase::IsBannerVisible() const {
  for (const auto& [unit, state] : banners_) {
    // Visibility is only set on entries that exist, so created needs no separate test.
    if (state.visible) return true;
  }
  return false;
}

// --- Delivery -------------------------------------------------------------------

void AdMediationBase::Post(AdEvent event) { pending_.push_back(std::move(event)); }

void AdMediationBase::RunHook() {
  // Runs before the queue is taken, so events that fall due now are delivered in this same phase.
  Advance(world_.Clock().RealTime());
  std::vector<AdEvent> due;
  // Handlers may post while the loop runs. Those events go into the emptied pending_, not the
  // vector being walked, so its iterators stay valid.
  due.swap(pending_);
  for (const AdEvent& event : due) Deliver(event);
}

void AdMediationBase::Deliver(const AdEvent& event) {
  // Initialized belongs to no ad unit and its format may be just the struct's default, so it must
  // return before format is traced or picks a handler.
  if (event.kind == AdEventKind::Initialized) {
    TraceAd(nullptr, EventOp(event.kind));
    // Set before the handler runs, so IsInitialized is already true inside it.
    initialized_ = true;
    Call(events.sdkInitialized);
    return;
  }
  TraceAd(&event.format, EventOp(event.kind));
  // State first, so a handler already sees the unit ready or the cover gone.
  switch (event.kind) {
    case AdEventKind::Loaded: ready_.insert({event.format, event.unit}); break;
    case AdEventKind::Displayed: SetCovering(true); break;
    // A display failure never follows "displayed" for the same ad, so it
    // leaves the cover of an ad already on screen in place.
    case AdEventKind::Hidden: SetCovering(false); break;
    // A failed load leaves any earlier readiness alone. Clicks and rewards change no state, so a
    // reward delivered before "hidden" finds the cover still up.
    default: break;
  }
  if (event.format == AdFormat::Interstitial) {
    CallInterstitialHandler(events, event);
  } else if (event.format == AdFormat::Rewarded) {
    CallRewardedHandler(events, event);
  }
}

void AdMediationBase::SetCovering(bool covering) {
  // Audio is told only of real changes; a second "displayed" in a row does not pause it again.
  if (covering_ == covering) return;
  covering_ = covering;
  // The cover is tracked even in a world with no AudioSystem. The pause has its own reason, given
  // again to lift it.
  if (auto* audio = world_.Service<AudioSystem>()) audio->SetPaused(AudioPauseReason::FullScreenAd, covering);
}

}  // namespace platform
