#pragma once
// Something of the platform's own that covers the whole game: a full-screen
// ad. On a phone its screen lies over the game's and the game stands still
// behind it; the world does the same (world.h: a covered frame runs no game
// time and none of the game's phases) and hands the cover every press that
// begins while it is up, whatever sent the press (mouse, touch, script).
#include "platform/input.h"

namespace platform {

class ScreenCover {
 public:
  virtual ~ScreenCover() = default;
  // True while it covers the game.
  virtual bool IsCovering() const = 0;
  // A press that began while the game was covered, in canvas units. Its
  // release goes nowhere: the game never hears either.
  virtual void TakePress(const PointerEvent& /*press*/) {}
};

}  // namespace platform
