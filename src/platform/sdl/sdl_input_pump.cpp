/*
 * Translates SDL events into the platform's input events, appended to the caller's list with the
 * given time. Mouse and finger positions become drawable pixels first, then canvas units. Press
 * and Release go through held_, which supplies the pointer id and decides whether the event
 * counts. Focus loss clears held_, and minimised_ pairs each Resume with an earlier Pause. Events
 * without a case, pointer motion among them, are dropped.
 */
#include "platform/sdl/sdl_input_pump.h"

#include "platform/sdl/sdl_library.h"

#include <cctype>
#include <string>


namespace platform {

namespace {

Vec2 MouseToPixels(int x, int y, const PointerSpace& s) {
  // SDL gives mouse positions in window units, which differ from pixels on a high-density display:
  // x = 100 in a window 400 wide with a drawable 800 wide is pixel 200.
  return Vec2(static_cast<float>(x) * static_cast<float>(s.drawableWidth) / static_cast<float>(s.windowWidth),
              static_cast<float>(y) * static_cast<float>(s.drawableHeight) / static_cast<float>(s.windowHeight));
}

Vec2 FingerToPixels(float x, float y, const PointerSpace& s) {
  // SDL gives finger positions as fractions of the window, so 0.5 across a drawable 800 wide is
  // pixel 400 and the window size isn't needed.
  return Vec2(x * static_cast<float>(s.drawableWidth), y * static_cast<float>(s.drawableHeight));
}

// The names scripts use: "Escape" for the back key, letters upper-case, other
// keys as SDL names them ("Space", "Return").
std::string KeyName(const SDL_Keysym& key) {
  // The back key is matched by scancode, Escape by its key symbol.
  if (key.sym == SDLK_ESCAPE || key.scancode == SDL_SCANCODE_AC_BACK) return "Escape";
  // SDL's letter symbols run in sequence, so SDLK_c is 2 past SDLK_a and gives "C".
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return std::string(1, static_cast<char>('A' + (key.sym - SDLK_a)));
  return Sdl().SDL_GetKeyName(key.sym);
}

}  // namespace

void SdlInputPump::Handle(const SDL_Event& event, const PointerSpace& space, double now,
                          std::vector<InputEvent>& out) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // A touch's mouse copy; the finger event is the one taken.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      const Vec2 px = MouseToPixels(event.button.x, event.button.y, space);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        // The mouse has no finger id, so it passes 0; the flag tells it apart from a finger whose
        // id is also 0.
        Press(true, 0, px, space, now, out);
      } else {
        Release(true, 0, px, space, now, out);
      }
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      // The mouse's touch copy; the mouse event is the one taken.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      const Vec2 px = FingerToPixels(event.tfinger.x, event.tfinger.y, space);
      if (event.type == SDL_FINGERDOWN) {
        Press(false, event.tfinger.fingerId, px, space, now, out);
      } else {
        Release(false, event.tfinger.fingerId, px, space, now, out);
      }
      return;
    }
    case SDL_KEYDOWN:
      // A held key makes SDL repeat the event; only the first press is passed on.
      if (event.key.repeat != 0) return;
      out.push_back({InputKind::Key, 0, Vec2(0, 0), KeyName(event.key.keysym), now});
      return;
    case SDL_QUIT:
      out.push_back({InputKind::Quit, 0, Vec2(0, 0), {}, now});
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The world lets go of every held pointer; so does the pump, or the
          // button's later release would lift a finger that is no longer down.
          held_.Clear();
          out.push_back({InputKind::FocusLost, 0, Vec2(0, 0), {}, now});
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.push_back({InputKind::FocusGained, 0, Vec2(0, 0), {}, now});
          return;
        case SDL_WINDOWEVENT_MINIMIZED:
          // A repeated minimise adds no second Pause.
          if (minimised_) return;
          minimised_ = true;
          out.push_back({InputKind::Pause, 0, Vec2(0, 0), {}, now});
          return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          // Maximising an ordinary window also arrives here, and without a Pause before it there
          // is nothing to resume.
          if (!minimised_) return;
          minimised_ = false;
          out.push_back({InputKind::Resume, 0, Vec2(0, 0), {}, now});
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Passes the drawable size in pixels from `space`, not the window size the event
          // carries. The callback may be unset.
          if (onResize) onResize(space.drawableWidth, space.drawableHeight);
          return;
        default:
          return;
      }
    default:
      return;
  }
}

void SdlInputPump::Press(bool mouse, SDL_FingerID finger, Vec2 pixels, const PointerSpace& space, double now,
                         std::vector<InputEvent>& out) {
  const int id = held_.Press(mouse, finger);
  // A negative id means held_ did not take the press, so the game hears nothing of it.
  if (id < 0) return;
  out.push_back({InputKind::PointerDown, id, PixelsToCanvas(pixels, space.drawableWidth, space.drawableHeight), {}, now});
}

void SdlInputPump::Release(bool mouse, SDL_FingerID finger, Vec2 pixels, const PointerSpace& space, double now,
                           std::vector<InputEvent>& out) {
  const int id = held_.Release(mouse, finger);
  // No id means this pointer isn't held, as when focus was lost between press and release.
  // Dropping it keeps a PointerUp from arriving after the world has already let go.
  if (id < 0) return;
  out.push_back({InputKind::PointerUp, id, PixelsToCanvas(pixels, space.drawableWidth, space.drawableHeight), {}, now});
}

}  // namespace platform
