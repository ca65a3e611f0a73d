#pragma once
// The canvas: the root of a UI tree and the rule that maps canvas units to the
// window.
//
// Canvas units: the reference area is 1080 x 1920 (portrait) with the origin at
// the window's centre, x to the right and y up. Script and input positions use
// the same units.
//
// Scaling rule (fit): Scale() = min(window width / 1080, window height / 1920)
// pixels per canvas unit, so the whole reference area is always visible and
// centred. A window of another shape shows more canvas along one axis: a tall
// phone (1080 x 2340) sees 1080 x 2340 units, a landscape window sees extra
// width. Elements are placed from the centre, so they keep their place relative
// to it; nothing is cropped.
//
// The canvas object's own transform is ignored; its descendants are placed
// relative to the canvas origin. Several canvases draw in order of SortOrder()
// (higher on top), then in the order they were first shown. Canvases do not
// nest: a canvas under another is drawn only as its own canvas.
#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class SceneObject;

class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;

  // --- Window ------------------------------------------------------------------
  // Window size in pixels, set by the app (and by the UiSystem, which keeps
  // every canvas of the world on the same size). Default: the reference size.
  void SetScreenSize(int width, int height);
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  // Pixels per canvas unit; 0.5 for the default 540 x 960 desktop window.
  float Scale() const;
  // Canvas units covered by the whole window (at least the reference area).
  Vec2 VisibleSize() const;
  // Window pixels have their origin at the top-left corner, y down.
  Vec2 WindowToCanvas(Vec2 pixels) const;
  Vec2 CanvasToWindow(Vec2 canvas) const;

  // --- Placement ---------------------------------------------------------------
  // From `object`'s own frame to canvas units, composed of the local transforms
  // from below the canvas object down to `object`.
  Mat4 ToCanvas(const SceneObject& object) const;
  // Where a canvas point falls in `object`'s own frame (looking straight into
  // the canvas). False when the object is squashed to nothing along the way
  // (a zero scale) or turned edge-on.
  bool CanvasToLocal(const SceneObject& object, Vec2 canvasPoint, Vec2& local) const;

  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  int screenWidth_ = static_cast<int>(kReferenceWidth);
  int screenHeight_ = static_cast<int>(kReferenceHeight);
  int sortOrder_ = 0;
  uint64_t serial_ = 0;  // first-shown order, given by the UiSystem
};

}  // namespace platform
