#pragma once
// SDL's events as the world's input.
//
// Presses: the left mouse button is pointer 0; each finger on a touch screen
// is its own pointer (1, 2, ...). SDL reports a real touch a second time as
// mouse events and can report the mouse as touch; those copies are dropped,
// so every press comes from one source only. Positions become canvas units
// (origin at the centre, y up) by the canvas rule over the drawable size.
// Every press goes to the world, which hands those made under a full-screen
// ad to the ad (screen_cover.h), as it does a script's.
//
// Window events: focus lost and gained, minimised (pause) and restored
// (resume), closed (quit); the back key (Escape, or a phone's back button)
// arrives as the key "Escape", letters as their upper-case name ("A").
#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/held_pointers.h"
#include "platform/input.h"
#include "platform/math.h"

namespace platform {

// Where the drawable and the window stand right now; mouse positions are in
// window points, finger positions in 0..1 of the window.
struct PointerSpace {
  int windowWidth = 540, windowHeight = 960;      // points
  int drawableWidth = 540, drawableHeight = 960;  // pixels
};

class SdlInputPump {
 public:
  // The drawable changed size (resize, moved to a screen of another density).
  std::function<void(int drawableWidth, int drawableHeight)> onResize;

  // Turns one SDL event into input; `now` is the world's real time.
  void Handle(const SDL_Event& event, const PointerSpace& space, double now, std::vector<InputEvent>& out);

  // Pointers this pump saw go down and not yet up.
  size_t HeldCount() const { return held_.Count(); }

 private:
  void Press(bool mouse, SDL_FingerID finger, Vec2 pixels, const PointerSpace& space, double now,
             std::vector<InputEvent>& out);
  void Release(bool mouse, SDL_FingerID finger, Vec2 pixels, const PointerSpace& space, double now,
               std::vector<InputEvent>& out);

  HeldPointers held_;
  bool minimised_ = false;
};

}  // namespace platform
