#pragma once
// Shrinks a screen element on very tall screens (height more than twice the
// width), where the sides of the layout would otherwise crowd the notch.
#include "platform/component.h"

class InGameScaler : public platform::Component {
 public:
  // The element's scale on a very tall screen.
  float iPhoneXScale = 0.9f;
  // The factor last applied by any scaler in the process; starts at 1.
  // Nothing in the game reads it; any component may.
  static inline float scale = 1.0f;

  // Reads the screen size from the world's UiSystem; without one it changes
  // nothing.
  void OnCreate() override;
};
