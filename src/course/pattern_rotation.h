#pragma once
// On the root of every pattern copy: fans the copy's walls about the track
// axis the first time the copy is shown, and returns the copy to its queue.
#include <memory>

#include "course/pattern_queue.h"
#include "platform/component.h"

class PatternRotation : public platform::Component {
 public:
  // Template setting choosing the fan step: 0, 1 or 2.
  int Rotate = 0;
  // The fan step in degrees; set from Rotate the first time the copy is shown.
  float rotate = 0;
  // The queue this copy returns to; the course layout sets it to the pool
  // queue the copy was taken from.
  std::shared_ptr<PatternQueue> queue = std::make_shared<PatternQueue>();

  void Setting(std::shared_ptr<PatternQueue> thisQueue);
  // Fans the walls: child i (from 1) turns to (0, 0, -rotate * i).
  void OnFirstFrame() override;
  // Shows every child, joins the tail of `queue`, hides, and goes back under
  // the pool's container keeping its world placement.
  void Enqueue();
};
