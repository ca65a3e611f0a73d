#pragma once
// The page's events as the world's input, gathered between frames.
//
// Presses: on a phone every finger is its own pointer, told apart by the
// browser's touch identifier (HeldPointers gives the ids); on a desktop the
// left mouse button is pointer 0. Touches are taken with preventDefault, so
// the browser neither scrolls, zooms, selects, opens its long-press menu nor
// makes mouse events of its own from them. Positions are the canvas's CSS
// pixels scaled to its drawable pixels, then canvas units.
//
// Keys: Escape is the back key. The page hidden (another tab, the phone
// locked, the page put away) is a pause, shown again a resume; the window
// losing focus lets go of every held pointer, as on the desktop.
#include <functional>
#include <vector>

#include "platform/held_pointers.h"
#include "platform/input.h"

namespace platform {

class WebInput {
 public:
  // `canvas` is the element's CSS selector ("#canvas"). Listens from here on.
  explicit WebInput(const char* canvas);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // What arrived since the last call, in order; `now` is the world's real
  // time the events are stamped with.
  void TakeEvents(double now, std::vector<InputEvent>& out);
  // The page is hidden: frames should not advance the game.
  bool Hidden() const { return hidden_; }

  // Called at once when the page is hidden or shown again (after the pause
  // or resume is queued), so the host can deliver it without a frame: a
  // hidden page gets no display frames.
  std::function<void(bool hidden)> onVisibility;
  // The window changed size or density.
  std::function<void()> onResize;

  // For the event callbacks (C functions the browser calls).
  void Touch(int eventType, long identifier, double cssX, double cssY);
  void Mouse(bool down, double cssX, double cssY);
  void Key(const char* key, bool repeat);
  void Visibility(bool hidden);
  void FocusLost();
  void FocusGained();
  void Resized();

 private:
  Vec2 CssToCanvas(double cssX, double cssY) const;
  void Queue(InputEvent event) { pending_.push_back(std::move(event)); }

  const char* canvas_;
  HeldPointers held_;
  std::vector<InputEvent> pending_;
  bool hidden_ = false;
  bool focused_ = true;
};

}  // namespace platform
