#include "platform/render_scale.h"

#include <algorithm>
#include <iterator>

namespace platform {

RenderScale::RenderScale(RenderScaleSettings settings) : settings_(settings), tryAfter_(settings.firstTryAfter) {}

size_t RenderScale::LowestStep(int screenShortSide) const {
  size_t lowest = 0;
  while (lowest + 1 < std::size(kSteps) &&
         kSteps[lowest + 1] * static_cast<float>(screenShortSide) >= static_cast<float>(settings_.minShortSide)) {
    ++lowest;
  }
  return lowest;
}

void RenderScale::Change(size_t step) {
  step_ = step;
  settleLeft_ = settings_.settleFrames;
  late_ = 0;
  judged_ = 0;
  keptFrames_ = 0;
  ++changes_;
}

void RenderScale::AddFrame(double frameMs, int screenShortSide) {
  const size_t lowest = LowestStep(screenShortSide);
  if (step_ > lowest) {  // the screen shrank under the view's floor
    trying_ = false;
    Change(lowest);
    return;
  }
  if (settleLeft_ > 0) {
    --settleLeft_;
    return;
  }
  ++judged_;
  if (frameMs > settings_.lateMs) ++late_;

  if (late_ > settings_.lateAllowed) {
    // Late: a coarser view at once, without waiting for the window's end, so
    // a screen too large for the device costs a few late frames per step.
    if (trying_) tryAfter_ = std::min(tryAfter_ * 2, settings_.mostTryAfter);
    trying_ = false;
    if (step_ < lowest) {
      Change(step_ + 1);
    } else {
      late_ = 0;
      judged_ = 0;
      keptFrames_ = 0;
    }
    return;
  }
  if (judged_ < settings_.window) return;

  // A whole window kept time.
  if (trying_) tryAfter_ = settings_.firstTryAfter;  // the sharper view held
  trying_ = false;
  keptFrames_ += judged_;
  late_ = 0;
  judged_ = 0;
  if (step_ > 0 && keptFrames_ >= tryAfter_) {
    trying_ = true;
    Change(step_ - 1);
  }
}

}  // namespace platform
