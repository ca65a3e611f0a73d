#pragma once
// Images: a sprite drawn in the element's rectangle, tinted by its colour and
// cut by a fill amount (gauges, progress bars, countdown rings).
#include <cstdint>
#include <string>
#include <utility>

#include "platform/ui_element.h"

namespace platform {

// Names an image asset (assets/images/<name>.png); the renderer loads it on
// first use. An empty sprite draws the plain colour.
struct Sprite {
  std::string name;
  bool Empty() const { return name.empty(); }
  bool operator==(const Sprite&) const = default;
};

// How the fill amount cuts the sprite. Horizontal keeps the part from the
// left edge; Radial keeps a sector that starts at the top and runs clockwise.
enum class FillMethod : uint8_t { None, Horizontal, Radial };

class Image : public UiElement {
 public:
  Image() = default;
  explicit Image(Sprite sprite, Vec2 size = Vec2(0, 0)) : UiElement(size), sprite_(std::move(sprite)) {}

  const Sprite& GetSprite() const { return sprite_; }
  void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }

  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  // 0..1; every write is clamped into that range (a NaN reads as 0), so game
  // code may add to it freely and test against 0 and 1.
  float FillAmount() const { return fill_; }
  void SetFillAmount(float amount);

 private:
  Sprite sprite_;
  FillMethod fillMethod_ = FillMethod::None;
  float fill_ = 1;
};

}  // namespace platform
