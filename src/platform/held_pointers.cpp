/*
 * Keeps the list of presses in progress and maps window pixels to canvas units. Press adds an
 * entry and Release takes it out, both matching by the same rule. Free ids are worked out from the
 * list itself, so there is no counter to reset.
 */
#include "platform/held_pointers.h"

#include <algorithm>

#include "platform/ui_canvas.h"

namespace platform {

int HeldPointers::FreePointerId() const {
  // With fingers 1 and 3 held this gives 2.
  for (int id = 1;; ++id) {
    const bool used = std::any_of(held_.begin(), held_.end(), [id](const Held& h) { return h.pointerId == id; });
    if (!used) return id;
  }
}

int HeldPointers::Press(bool mouse, int64_t finger) {
  // The finger value is ignored for the mouse, so there is at most one mouse entry.
  auto same = [&](const Held& h) { return h.mouse == mouse && (mouse || h.finger == finger); };
  if (std::any_of(held_.begin(), held_.end(), same)) return -1;
  const Held held{mouse, finger, mouse ? 0 : FreePointerId()};
  held_.push_back(held);
  return held.pointerId;
}

int HeldPointers::Release(bool mouse, int64_t finger) {
  auto same = [&](const Held& h) { return h.mouse == mouse && (mouse || h.finger == finger); };
  auto held = std::find_if(held_.begin(), held_.end(), same);
  if (held == held_.end()) return -1;
  const int id = held->pointerId;
  held_.erase(held);
  return id;
}

Vec2 PixelsToCanvas(Vec2 pixels, int drawableWidth, int drawableHeight) {
  const float w = static_cast<float>(drawableWidth), h = static_cast<float>(drawableHeight);
  const float scale = std::min(w / Canvas::kReferenceWidth, h / Canvas::kReferenceHeight);
  return Vec2((pixels.x - w * 0.5f) / scale, (h * 0.5f - pixels.y) / scale);
}

}  // namespace platform
