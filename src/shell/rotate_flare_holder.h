#pragma once
// Tumbles a lens-flare holder: three turns a frame in its own frame, about
// down, left and back, at 60, 30 and 12 degrees per second of game time.
#include "platform/component.h"

class RotateFlareHolder : public platform::Component {
 public:
  void OnFrame() override;
};
