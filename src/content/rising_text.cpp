#include "content/rising_text.h"

#include <algorithm>

#include "platform/scene_object.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace content {

void RisingText::OnEnable() {
  started_ = false;
  elapsed_ = 0;
}

void RisingText::OnFrame() {
  platform::Text* text = Object().GetComponent<platform::Text>();
  if (!started_) {
    started_ = true;
    from_ = Object().LocalPosition();
    colour_ = text->GetColor();
  } else {
    elapsed_ += GetWorld().Clock().RealDelta();
  }
  const float t = std::min(static_cast<float>(elapsed_ / seconds), 1.0f);
  // Quick at first, settling at the top: reads as a pop rather than a slide.
  const float rise = 1 - (1 - t) * (1 - t);
  Object().SetLocalPosition(from_ + platform::Vec3(0, riseUnits * rise, 0));
  const float fade = t <= holdShare ? 0.0f : (t - holdShare) / (1 - holdShare);
  platform::Color c = colour_;
  c.a = colour_.a * (1 - fade);
  text->SetColor(c);
  if (t >= 1) {
    // Back to how it was shown, so the next show starts from the place and
    // colour its shower sets, not from a faded one.
    Object().SetLocalPosition(from_);
    text->SetColor(colour_);
    Object().SetActive(false);
  }
}

}  // namespace content
