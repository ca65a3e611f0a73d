#include "platform/render_scale.h"

#include <algorithm>

namespace platform {

RenderScale::RenderScale(RenderScaleSettings settings) : settings_(settings), tryAfter_(settings.firstTryAfter) {
  costs_.reserve(static_cast<size_t>(settings_.window));
}

size_t RenderScale::LowestStep(int screenShortSide) const {
  size_t lowest = 0;
  while (lowest + 1 < kStepCount &&
         kSteps[lowest + 1] * static_cast<float>(screenShortSide) >= static_cast<float>(settings_.minShortSide)) {
    ++lowest;
  }
  return lowest;
}

void RenderScale::StartWindow() {
  late_ = 0;
  judged_ = 0;
  costs_.clear();
}

void RenderScale::Change(size_t step) {
  step_ = step;
  settleLeft_ = settings_.settleFrames;
  StartWindow();
  keptFrames_ = 0;
  sharperLate_ = 0;
  ++changes_;
}

double RenderScale::WindowMedian() {
  const auto middle = costs_.begin() + static_cast<std::ptrdiff_t>(costs_.size() / 2);
  std::nth_element(costs_.begin(), middle, costs_.end());
  return *middle;
}

void RenderScale::Late(size_t lowest) {
  // How late this view runs: the median of its late frames alone, since the
  // window may have begun in an easier spell (the splash, say).
  std::erase_if(costs_, [this](double ms) { return ms <= settings_.lateMs; });
  const double median = WindowMedian();
  if (trying_) BackOff();
  trying_ = false;
  if (step_ < lowest && downHeld_ == 0) {
    Change(step_ + 1);
    sharperLate_ = median;
    return;
  }
  // No coarser view left, and still late: if this one is hardly faster than
  // the sharper one just left, the pixels are not what costs (a busy
  // machine, say), and the sharper view looks better for the same time. No
  // coarser view for a while then.
  if (sharperLate_ > 0 && median > settings_.gainNeeded * sharperLate_) {
    downHeld_ = tryAfter_;
    BackOff();
    Change(step_ - 1);
    return;
  }
  StartWindow();
  keptFrames_ = 0;
}

void RenderScale::AddFrame(double frameMs, int screenShortSide) {
  if (settings_.fixed > 0) return;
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
  if (downHeld_ > 0) --downHeld_;
  ++judged_;
  costs_.push_back(frameMs);
  if (frameMs > settings_.lateMs) ++late_;

  // Late with a coarser view to go to: acted on at once, without waiting
  // for the window's end, so a screen too large for the device costs a few
  // late frames per step. With none, the whole window is judged, so that
  // whether the coarsest view gains anything is read from many frames.
  const bool canStepDown = step_ < lowest && downHeld_ == 0;
  if (late_ > settings_.lateAllowed && (canStepDown || judged_ >= settings_.window)) {
    Late(lowest);
    return;
  }
  if (judged_ < settings_.window) return;

  // A whole window kept time.
  if (trying_) tryAfter_ = settings_.firstTryAfter;  // the sharper view held
  trying_ = false;
  keptFrames_ += judged_;
  StartWindow();
  if (step_ > 0 && keptFrames_ >= tryAfter_) {
    trying_ = true;
    Change(step_ - 1);
  }
}

}  // namespace platform
