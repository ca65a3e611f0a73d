#pragma once
// The presses a window or a page holds, each with the world's pointer id:
// the mouse is pointer 0, each finger the lowest id from 1 that no held
// finger has, so two fingers never share one and a lifted finger's id is
// used again. Fingers are told apart by the identifier their system gives
// them (SDL's finger id, a browser's Touch.identifier).
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace platform {

class HeldPointers {
 public:
  // The id of a new press; -1 when that mouse or finger is already down
  // (a repeated report of one press).
  int Press(bool mouse, int64_t finger);
  // The id the press had; -1 when it was not held.
  int Release(bool mouse, int64_t finger);
  // Forgets every press (focus lost: the world lets go of them itself).
  void Clear() { held_.clear(); }
  size_t Count() const { return held_.size(); }

 private:
  struct Held {
    bool mouse;
    int64_t finger;
    int pointerId;
  };
  int FreePointerId() const;

  std::vector<Held> held_;
};

// A point of the drawable, in pixels from the top-left corner, in canvas units
// (the canvas's fit rule: origin at the centre, y up).
Vec2 PixelsToCanvas(Vec2 pixels, int drawableWidth, int drawableHeight);

}  // namespace platform
