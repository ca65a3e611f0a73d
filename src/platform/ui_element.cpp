/*
 * Tests points against a rectangle centred on the element, finds its canvas through the parents,
 * and has the UiSystem drop the element's holds on disable.
 */
#include "platform/ui_element.h"

#include <cmath>

#include "platform/scene_object.h"
#include "platform/ui_canvas.h"
#include "platform/ui_system.h"
#include "platform/world.h"

namespace platform {

bool UiElement::ContainsLocal(Vec2 local) const {
  // Width 200 spans x from -100 to 100, ends included.
  return std::fabs(local.x) <= size_.x * 0.5f && std::fabs(local.y) <= size_.y * 0.5f;
}

Canvas* UiElement::GetCanvas() const {
  for (const SceneObject* o = &Object(); o; o = o->Parent()) {
    if (Canvas* c = o->GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

void UiElement::OnDisable() {
  if (UiSystem* ui = GetWorld().Service<UiSystem>()) ui->ElementGone(*this);
}

}  // namespace platform
