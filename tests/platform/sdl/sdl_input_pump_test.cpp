#include "platform/sdl/sdl_input_pump.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// A 540 x 960 window on a screen of density 2: drawable 1080 x 1920 pixels,
// so canvas units and drawable pixels coincide.
constexpr PointerSpace kRetina{540, 960, 1080, 1920};

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event Key(SDL_Keycode sym, int repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}

std::vector<InputEvent> Feed(SdlInputPump& pump, const std::vector<SDL_Event>& events,
                             const PointerSpace& space = kRetina) {
  std::vector<InputEvent> out;
  for (const SDL_Event& e : events) pump.Handle(e, space, 1.5, out);
  return out;
}

TEST(SdlInputPump, MousePositionsBecomeCanvasUnitsThroughTheDrawableDensity) {
  SdlInputPump pump;
  // The window's top-left quarter point: 270 points right of the left edge
  // is the centre; 240 points down is 480 pixels above the centre line.
  auto out = Feed(pump, {Mouse(SDL_MOUSEBUTTONDOWN, 270, 240), Mouse(SDL_MOUSEBUTTONUP, 0, 0)});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, InputKind::PointerDown);
  EXPECT_EQ(out[0].pointerId, 0);
  EXPECT_FLOAT_EQ(out[0].position.x, 0);
  EXPECT_FLOAT_EQ(out[0].position.y, 480);
  EXPECT_DOUBLE_EQ(out[0].time, 1.5);
  EXPECT_EQ(out[1].kind, InputKind::PointerUp);
  EXPECT_FLOAT_EQ(out[1].position.x, -540);
  EXPECT_FLOAT_EQ(out[1].position.y, 960);
}

TEST(SdlInputPump, WideWindowsShowMoreCanvasSideways) {
  // 1920 x 1080 pixels: 0.5625 pixels a unit, fit by height.
  EXPECT_FLOAT_EQ(PixelsToCanvas(Vec2(1920, 540), 1920, 1080).x, 960 / 0.5625f);
  EXPECT_FLOAT_EQ(PixelsToCanvas(Vec2(960, 0), 1920, 1080).y, 960);
}

TEST(SdlInputPump, EachPressComesFromOneSourceOnly) {
  SdlInputPump pump;
  // A real touch arrives as a finger and as its mouse copy; a mouse click
  // arrives as a click and as its touch copy. One press each.
  auto out = Feed(pump, {Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f), Mouse(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID),
                         Finger(SDL_FINGERUP, 42, 0.5f, 0.5f), Mouse(SDL_MOUSEBUTTONUP, 270, 480, SDL_TOUCH_MOUSEID),
                         Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID),
                         Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT)});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].kind, InputKind::PointerDown);
  EXPECT_EQ(out[0].pointerId, 1);
  EXPECT_EQ(out[1].kind, InputKind::PointerUp);
  EXPECT_EQ(out[1].pointerId, 1);
  EXPECT_EQ(out[2].kind, InputKind::PointerDown);
  EXPECT_EQ(out[2].pointerId, 0);
}

TEST(SdlInputPump, FingersGetSmallIdsThatAreReusedAfterRelease) {
  SdlInputPump pump;
  auto out = Feed(pump, {Finger(SDL_FINGERDOWN, 9001, 0.2f, 0.2f), Finger(SDL_FINGERDOWN, 77, 0.8f, 0.8f),
                         Finger(SDL_FINGERUP, 9001, 0.2f, 0.2f), Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f),
                         Finger(SDL_FINGERUP, 123456, 0.5f, 0.5f)});
  ASSERT_EQ(out.size(), 4u);  // the release of a finger never seen going down is dropped
  EXPECT_EQ(out[0].pointerId, 1);
  EXPECT_EQ(out[1].pointerId, 2);
  EXPECT_EQ(out[2].pointerId, 1);
  EXPECT_EQ(out[3].pointerId, 1);
  EXPECT_EQ(pump.HeldCount(), 2u);
}

TEST(SdlInputPump, FocusLossForgetsHeldPointersSoALateReleaseLiftsNothing) {
  SdlInputPump pump;
  auto out = Feed(pump, {Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), Window(SDL_WINDOWEVENT_FOCUS_LOST),
                         Mouse(SDL_MOUSEBUTTONUP, 100, 100), Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].kind, InputKind::FocusLost);
  EXPECT_EQ(out[2].kind, InputKind::FocusGained);
  EXPECT_EQ(pump.HeldCount(), 0u);
}

TEST(SdlInputPump, WindowEventsAndKeys) {
  SdlInputPump pump;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  auto out = Feed(pump, {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_MINIMIZED),
                         Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_RESTORED), Key(SDLK_ESCAPE),
                         Key(SDLK_a), Key(SDLK_a, 1), quit});
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].kind, InputKind::Pause);
  EXPECT_EQ(out[1].kind, InputKind::Resume);
  EXPECT_EQ(out[2].key, "Escape");
  EXPECT_EQ(out[3].key, "A");  // the held key's repeats are not presses
  EXPECT_EQ(out[4].kind, InputKind::Quit);
}

}  // namespace
}  // namespace platform
