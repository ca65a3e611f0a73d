#pragma once
// The UI system: routes presses to elements and lists what to draw.
//
// Draw order: canvases by sort order, then first-shown order; inside a canvas,
// the hierarchy depth first: an object's elements (in component order) before
// its children, children in order. So later siblings and children lie on top.
// Only visible elements count: object active in the hierarchy, component
// enabled.
//
// Presses: a press goes to the topmost visible element that takes presses and
// contains the point; when none does, to the topmost pointer surface, which lies
// beneath everything else. The object of that element "holds" the pointer: its
// active components hear OnPointerDown now and OnPointerUp at the release,
// wherever the release happens, and its button (the element itself, or the
// first enabled Button on the object) shows pressed and clicks if the release
// lands on it. Each pointer id is routed on its own. An element hidden or
// disabled while held lets go silently: no up, no click.
//
// Install it before the canvases are shown: InstallUi(world).
#include <cstdint>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/world.h"

namespace platform {

class Button;
class Canvas;
class UiElement;

struct UiDrawItem {
  const Canvas* canvas;
  UiElement* element;
};

class UiSystem : public WorldService, public PointerRouter {
 public:
  // Window size in pixels for every canvas of the world, now and later.
  void SetScreenSize(int width, int height);
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }

  void PointerDown(const PointerEvent& e) override;
  void PointerUp(const PointerEvent& e) override;

  // The element a press at this canvas point would go to, or null.
  UiElement* ElementAt(Vec2 canvasPoint) const;
  // The element that holds this pointer, or null.
  UiElement* Holder(int pointerId) const;
  // Visible elements in draw order (bottom first); `out` is cleared first.
  void DrawOrder(std::vector<UiDrawItem>& out) const;

  // Called by canvases and elements.
  void CanvasShown(Canvas& canvas);
  void CanvasHidden(Canvas& canvas);
  void ElementGone(UiElement& element);

 private:
  struct Hold {
    int pointerId;
    UiElement* element;
    Button* button;  // null when the object has none or it went away
  };

  std::vector<Canvas*> SortedCanvases() const;
  static Button* ButtonOf(UiElement& element);
  static void Forward(UiElement& holder, const PointerEvent& e, bool down);
  void Release(size_t holdIndex, const PointerEvent& e, bool mayClick);

  std::vector<Canvas*> canvases_;
  std::vector<Hold> holds_;
  uint64_t nextSerial_ = 1;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
};

// Adds a UiSystem to the world and makes it the world's pointer router.
UiSystem& InstallUi(World& world);

}  // namespace platform
