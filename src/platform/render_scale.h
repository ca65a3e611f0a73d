#pragma once
// How sharp the 3D view is drawn, chosen from how long frames take.
//
// The view's cost grows with its pixels, and a phone's fill rate (or a
// software rasteriser) may not paint every pixel of a large screen sixty
// times a second. When frames run late the view is drawn at a lower internal
// resolution and stretched to the screen (the UI stays at the screen's own);
// once frames keep time again, a sharper view is tried now and then, and kept
// if it holds. When even the coarsest view is late and hardly faster than
// the sharper one it came from (the frame's cost is not in its pixels: a busy
// machine, say), the view goes back up a step, and no coarser one is tried
// for a while. Pure logic: the host
// feeds it one figure a frame.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {

struct RenderScaleSettings {
  // A frame over this (its cost, or the interval between frames where the
  // display paces them) is a late one.
  double lateMs = 1000.0 / 60.0;
  // Frames judged together after each change of size.
  int window = 30;
  // Late frames a window may hold and still keep time: a busy machine
  // delays the odd frame whatever the view's size, and only a steady share
  // of late frames says the picture costs too much.
  int lateAllowed = 3;
  // Frames drawn at the old size after a change (still in flight, the new
  // target being made): left out of the judging.
  int settleFrames = 3;
  // Frames of kept time before a sharper view is tried; doubled each time a
  // try fails, up to the most, so a view that cannot hold is not retried often.
  // The same wait keeps a view that coarser ones did not speed up.
  int firstTryAfter = 300;
  int mostTryAfter = 4800;
  // The coarsest view, late, whose late frames' median is not below this
  // part of the sharper view's it came from has gained nothing.
  double gainNeeded = 0.95;
  // The view's short side never goes below this many pixels, nor below the
  // smallest step.
  int minShortSide = 360;
  // Above 0: the view's side is this, whatever the frames take (an option,
  // a screenshot); nothing is chosen.
  float fixed = 0;
};

class RenderScale {
 public:
  // The view's side as a part of the screen's: each step has about two
  // thirds of the pixels of the one before. Stretching the view is a pass
  // over the whole screen, so a step must save more than that pass costs;
  // and each new size is a new buffer, so few steps keep the memory down.
  static constexpr float kSteps[] = {1.0f, 0.8f, 0.64f, 0.5f, 0.4f, 0.33f};

  explicit RenderScale(RenderScaleSettings settings = {});

  // One frame's figure in ms, and the screen's short side in pixels (which
  // bounds how far down the view may go).
  void AddFrame(double frameMs, int screenShortSide);
  float Scale() const { return settings_.fixed > 0 ? settings_.fixed : kSteps[step_]; }
  // Changes of size so far, for reports.
  int Changes() const { return changes_; }

 private:
  static constexpr size_t kStepCount = sizeof(kSteps) / sizeof(kSteps[0]);

  size_t LowestStep(int screenShortSide) const;
  void Change(size_t step);
  void StartWindow();
  double WindowMedian();
  void Late(size_t lowest);
  // A sharper view failed to hold: the next try waits twice as long.
  void BackOff() { tryAfter_ = std::min(tryAfter_ * 2, settings_.mostTryAfter); }

  RenderScaleSettings settings_;
  size_t step_ = 0;
  int settleLeft_ = 0;
  int late_ = 0;
  int judged_ = 0;
  int keptFrames_ = 0;  // frames of kept time since the last change
  int tryAfter_ = 0;
  bool trying_ = false;  // the last change was a try at a sharper view
  int changes_ = 0;
  std::vector<double> costs_;  // this window's frames
  // The median of the late frames of the sharper view that the last step
  // down left; 0 when the last change was another kind.
  double sharperLate_ = 0;
  int downHeld_ = 0;  // frames to go before a coarser view may be tried again
};

}  // namespace platform
