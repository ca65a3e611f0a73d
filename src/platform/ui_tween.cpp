/*
 * Builds each tween from a getter and a setter that reach the element through a raw pointer
 * guarded by its life token. Once the token has expired, the getter answers with the end value and
 * the setter writes nothing, so the pointer is no longer followed.
 */
#include "platform/ui_tween.h"

#include <memory>

#include "platform/ui_image.h"
#include "platform/world.h"

namespace platform {

Tween TweenColor(UiElement& element, const Color& to, double seconds) {
  UiElement* e = &element;
  const std::weak_ptr<void> life = element.LifeToken();
  return element.GetWorld()
      .Tweens()
      .ColorTo([e, life, to] { return life.expired() ? to : e->GetColor(); },
               [e, life](const Color& c) {
                 if (!life.expired()) e->SetColor(c);
               },
               to, seconds)
      .SetTarget(&element.Object());
}

Tween TweenAlpha(UiElement& element, float to, double seconds) {
  UiElement* e = &element;
  const std::weak_ptr<void> life = element.LifeToken();
  return element.GetWorld()
      .Tweens()
      .Float([e, life, to] { return life.expired() ? to : e->Alpha(); },
             [e, life](float a) {
               if (!life.expired()) e->SetAlpha(a);
             },
             to, seconds)
      .SetTarget(&element.Object());
}

Tween TweenFill(Image& image, float to, double seconds) {
  Image* i = &image;
  const std::weak_ptr<void> life = image.LifeToken();
  return image.GetWorld()
      .Tweens()
      .Float([i, life, to] { return life.expired() ? to : i->FillAmount(); },
             [i, life](float f) {
               // The setter clamps: a linear tween from 0 to 1.5 shows full after two thirds of
               // its time.
               if (!life.expired()) i->SetFillAmount(f);
             },
             to, seconds)
      .SetTarget(&image.Object());
}

}  // namespace platform
