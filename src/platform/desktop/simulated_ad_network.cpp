#include "platform/desktop/simulated_ad_network.h"

#include <algorithm>
#include <utility>

#include "platform/ad_card_layout.h"
#include "platform/desktop/ad_card_elements.h"
#include "platform/ui_canvas.h"
#include "platform/ui_system.h"

namespace platform {

namespace {
// Frames of 1/60 s add up to 0.49999... after 30 of them; this slack makes a
// 0.5 s delay fall due on the 30th frame on every platform.
constexpr double kDueSlack = 1e-9;
}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(World& world, SimulatedAdSettings settings)
    : AdMediationBase(world), settings_(std::move(settings)), random_(settings_.seed) {}

void SimulatedAdNetwork::StartSdk() {
  if (initRequested_) return;
  if (!HasSdkKey()) {
    GetWorld().GetLog().Write("Ad network: no SDK key set; ads stay off");
    return;
  }
  initRequested_ = true;
  initAt_ = GetWorld().Clock().RealTime() + settings_.initSeconds;
}

bool SimulatedAdNetwork::NextLoadFills(AdFormat format) {
  int& count = format == AdFormat::Interstitial ? interstitialLoads_ : rewardedLoads_;
  const int index = count++;
  const std::string& pattern = settings_.loadPattern;
  if (!pattern.empty()) return pattern[static_cast<size_t>(index) % pattern.size()] != '-';
  if (settings_.fillRate >= 1) return true;
  if (settings_.fillRate <= 0) return false;
  return random_.Value() < settings_.fillRate;
}

void SimulatedAdNetwork::LoadUnit(AdFormat format, const std::string& unit) {
  if (!IsInitialized()) {
    Post({AdEventKind::LoadFailed, format, unit, ad_error::kNotInitialized});
    return;
  }
  const double dueAt = GetWorld().Clock().RealTime() + settings_.loadSeconds;
  loads_.push_back({format, unit, dueAt, NextLoadFills(format)});
}

void SimulatedAdNetwork::ShowUnit(AdFormat format, const std::string& unit, bool wasReady) {
  if (!wasReady) {
    Post({AdEventKind::DisplayFailed, format, unit, ad_error::kNotReady});
    return;
  }
  if (settings_.displayFailureCode != 0) {
    Post({AdEventKind::DisplayFailed, format, unit, settings_.displayFailureCode});
    return;
  }
  if (card_.pending || card_.visible) {
    Post({AdEventKind::DisplayFailed, format, unit, ad_error::kAlreadyShowing});
    return;
  }
  card_ = Shown{};
  card_.pending = true;
  card_.format = format;
  card_.unit = unit;
}

double SimulatedAdNetwork::CountdownSeconds(AdFormat format) const {
  return format == AdFormat::Rewarded ? settings_.rewardedWatchSeconds : settings_.interstitialCloseSeconds;
}

double SimulatedAdNetwork::Elapsed() const { return GetWorld().Clock().RealTime() - card_.shownAt; }

void SimulatedAdNetwork::Advance(double realNow) {
  if (initRequested_ && !initPosted_ && realNow + kDueSlack >= initAt_) {
    initPosted_ = true;
    Post({AdEventKind::Initialized});
  }

  // Answers in the order asked; equal delays keep that order.
  size_t kept = 0;
  for (PendingLoad& load : loads_) {
    if (realNow + kDueSlack >= load.dueAt) {
      if (load.fills) {
        Post({AdEventKind::Loaded, load.format, load.unit});
      } else {
        Post({AdEventKind::LoadFailed, load.format, load.unit, settings_.failureCode});
      }
      continue;
    }
    if (&loads_[kept] != &load) loads_[kept] = std::move(load);
    ++kept;
  }
  loads_.resize(kept);

  if (card_.pending) {
    card_.pending = false;
    card_.visible = true;
    card_.shownAt = realNow;
    Post({AdEventKind::Displayed, card_.format, card_.unit});
    return;  // a card is on screen for at least one frame
  }
  if (!card_.visible) return;
  const double elapsed = realNow - card_.shownAt;
  if (card_.format == AdFormat::Rewarded && !card_.rewardEarned &&
      elapsed + kDueSlack >= settings_.rewardedWatchSeconds) {
    card_.rewardEarned = true;
    if (settings_.rewardTiming == SimulatedAdSettings::RewardTiming::AtWatchEnd) {
      Post({AdEventKind::Reward, card_.format, card_.unit, 0, settings_.reward});
    }
  }
  if (settings_.autoCloseSeconds >= 0 && elapsed + kDueSlack >= settings_.autoCloseSeconds) CloseCard();
}

AdCardState SimulatedAdNetwork::Card() const {
  AdCardState state;
  if (!card_.visible) return state;
  state.visible = true;
  state.format = card_.format;
  state.title = "Ad";
  const double countdown = CountdownSeconds(card_.format);
  const double elapsed = Elapsed();
  // Run out within the slack counts as run out, so the card shows 0 on the
  // frame the countdown ends and not a remainder of rounding.
  const double left = countdown - elapsed;
  state.secondsLeft = left > kDueSlack ? left : 0.0;
  state.rewardEarned = card_.rewardEarned;
  if (card_.format == AdFormat::Rewarded) {
    state.caption = card_.rewardEarned ? "Reward earned" : "Watch to the end to earn the reward";
    state.closeAvailable = true;
  } else {
    state.caption = "Sample interstitial";
    state.closeAvailable = elapsed + kDueSlack >= countdown;
  }
  return state;
}

void SimulatedAdNetwork::TakePress(const PointerEvent& press) {
  if (!Card().visible) return;
  // The card covers the screen the UI is drawn on, so it is laid out for the
  // same visible canvas.
  const UiSystem* ui = GetWorld().Service<UiSystem>();
  const Vec2 pixels = ui != nullptr ? Vec2(static_cast<float>(ui->ScreenWidth()), static_cast<float>(ui->ScreenHeight()))
                                    : Vec2(Canvas::kReferenceWidth, Canvas::kReferenceHeight);
  const float scale = std::min(pixels.x / Canvas::kReferenceWidth, pixels.y / Canvas::kReferenceHeight);
  if (AdCardCloseHit(press.position, pixels / scale)) PressClose();
}

bool SimulatedAdNetwork::PressClose() {
  if (!Card().closeAvailable) return false;
  CloseCard();
  return true;
}

void SimulatedAdNetwork::CloseCard() {
  // A press on the frame the countdown runs out, before the service phase has
  // seen it, still earns the reward the player watched for.
  using Timing = SimulatedAdSettings::RewardTiming;
  bool rewardNow = false;
  if (card_.format == AdFormat::Rewarded && !card_.rewardEarned &&
      Elapsed() + kDueSlack >= settings_.rewardedWatchSeconds) {
    card_.rewardEarned = true;
    rewardNow = settings_.rewardTiming == Timing::AtWatchEnd;
  }
  if (rewardNow) Post({AdEventKind::Reward, card_.format, card_.unit, 0, settings_.reward});
  Post({AdEventKind::Hidden, card_.format, card_.unit});
  // A late reward is for an ad watched to the end, however it was closed.
  if (card_.rewardEarned && settings_.rewardTiming == Timing::AfterClose) {
    Post({AdEventKind::Reward, card_.format, card_.unit, 0, settings_.reward});
  }
  card_ = Shown{};
}

void SimulatedAdNetwork::AppendOverlay(Vec2 visibleCanvasSize, UiDrawList& out) const {
  const AdCardState card = Card();
  if (card.visible) AppendAdCard(card, visibleCanvasSize, out);
}

}  // namespace platform
