/*
 * Runs a button's bound operations and supplies its hit area, measured as half extents about the
 * local origin.
 */
#include "platform/ui_button.h"

#include <cmath>

#include "platform/scene_object.h"

namespace platform {

void Button::Click() {
  // Copied first, since an operation may change `listeners_` or destroy the button while the loop
  // runs.
  const std::vector<std::function<void()>> operations = listeners_;
  for (const auto& op : operations) op();
}

Vec2 Button::HitSize() const {
  if (Size() != Vec2(0, 0)) return Size();
  for (const auto& c : Object().Components()) {
    const auto* e = dynamic_cast<const UiElement*>(c.get());
    if (e && e != this && e->Size() != Vec2(0, 0)) return e->Size();
  }
  return Vec2(0, 0);
}

bool Button::ContainsLocal(Vec2 local) const {
  const Vec2 size = HitSize();
  return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

void Button::OnDisable() {
  pressCount_ = 0;
  UiElement::OnDisable();
}

}  // namespace platform
