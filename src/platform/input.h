#pragma once
// Input reaches the world as data: pointer presses (any pointer id, canvas
// units with the origin at the canvas centre, x right, y up), key presses and
// application events, queued by the platform loop or a script and delivered in
// the frame's input phase.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace platform {

struct PointerEvent {
  int pointerId = 0;
  Vec2 position{0, 0};  // canvas units
  double time = 0;      // real seconds when it happened
  // A release the world makes itself (the window lost focus), not a lift of
  // the finger: it lets go of what the pointer held but clicks nothing.
  bool cancelled = false;
};

enum class InputKind : uint8_t { PointerDown, PointerUp, Key, Pause, Resume, FocusLost, FocusGained, Quit };

struct InputEvent {
  InputKind kind = InputKind::PointerDown;
  int pointerId = 0;
  Vec2 position{0, 0};
  std::string key;  // for Key: "Escape", "A", ...
  double time = 0;
};

// Decides which element takes a press (the UI installs one); without it every
// component listening for pointers hears every press.
class PointerRouter {
 public:
  virtual ~PointerRouter() = default;
  virtual void PointerDown(const PointerEvent& e) = 0;
  virtual void PointerUp(const PointerEvent& e) = 0;
};

class Input {
 public:
  void Queue(InputEvent event) { queued_.push_back(std::move(event)); }
  bool HasQueued() const { return !queued_.empty(); }
  // What waits for the next input phase, in the order it will be delivered.
  const std::vector<InputEvent>& Queued() const { return queued_; }

  // True during the frame in which the key went down.
  bool KeyDown(std::string_view key) const;
  bool AnyHeld() const { return !held_.empty(); }

  // Input axes ("Horizontal", "Vertical"), -1..1; set by the platform loop.
  float Axis(std::string_view name) const;
  void SetAxis(std::string_view name, float value);

 private:
  friend class World;
  std::vector<InputEvent> queued_, delivering_;
  std::vector<std::string> keysThisFrame_;
  std::vector<int> held_;
  float horizontal_ = 0, vertical_ = 0;
};

}  // namespace platform
