#pragma once
// Rolls a ball by the input axes: "Horizontal" turns it about x, "Vertical"
// about z. Needs a Rigidbody on the same object.
#include "platform/component.h"

class PlayerController : public platform::Component {
 public:
  // Torque per unit of axis, per second of frame time (N m / s).
  float Speed = 0;

  void OnFrame() override;
};
