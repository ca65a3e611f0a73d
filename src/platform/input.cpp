/*
 * Answers key and axis queries from the state held in Input, and stores axis values.
 */
#include "platform/input.h"

#include <algorithm>

namespace platform {

bool Input::KeyDown(std::string_view key) const {
  return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

float Input::Axis(std::string_view name) const {
  if (name == "Horizontal") return horizontal_;
  if (name == "Vertical") return vertical_;
  return 0;
}

// Storing 1.5 keeps 1; an unknown name changes nothing and reads as 0.
void Input::SetAxis(std::string_view name, float value) {
  value = std::clamp(value, -1.0f, 1.0f);
  if (name == "Horizontal") horizontal_ = value;
  if (name == "Vertical") vertical_ = value;
}

}  // namespace platform
