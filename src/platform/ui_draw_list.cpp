/*
 * Rebuilds the list of elements to draw from the order the UiSystem gives. Each element's dynamic
 * type picks its kind and the fields copied for it, then the fields shared by all drawn kinds are
 * filled in. The order is kept, and without a UiSystem the list is left cleared.
 */
#include "platform/ui_draw_list.h"

#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_system.h"
#include "platform/world.h"

namespace platform {

namespace {

// The first active, enabled button on the object decides, and later ones are not asked. An image
// or text thus shows pressed with the button on its own object, not with one on a parent.
bool HeldButtonOn(const SceneObject& object) {
  for (const auto& c : object.Components()) {
    const auto* b = dynamic_cast<const Button*>(c.get());
    if (b && b->IsActiveAndEnabled()) return b->IsPressed();
  }
  return false;
}

}  // namespace

void GatherUiDrawList(const World& world, UiDrawList& out) {
  out.Clear();
  const UiSystem* ui = world.Service<UiSystem>();
  if (!ui) return;
  ui->DrawOrder(out.order);
  for (const UiDrawItem& item : out.order) {
    UiDrawElement d;
    const UiElement& e = *item.element;
    if (const auto* image = dynamic_cast<const Image*>(&e)) {
      d.kind = UiDrawKind::Image;
      d.sprite = image->GetSprite().name;
      d.fill = image->GetFillMethod();
      d.fillAmount = image->FillAmount();
    } else if (const auto* text = dynamic_cast<const Text*>(&e)) {
      d.kind = UiDrawKind::Text;
      d.text = text->GetText();
      d.fontSize = text->FontSize();
      d.align = text->Alignment();
    } else if (const auto* raw = dynamic_cast<const RawImage*>(&e)) {
      d.kind = UiDrawKind::RawImage;
      d.texture = raw->Texture();
    } else {
      continue;  // buttons, pointer surfaces: nothing of their own to draw
    }
    d.canvas = item.canvas;
    d.toCanvas = item.canvas->ToCanvas(e.Object());
    d.size = e.Size();
    d.color = e.GetColor();
    d.pressed = HeldButtonOn(e.Object());
    out.elements.push_back(d);
  }
}

}  // namespace platform
