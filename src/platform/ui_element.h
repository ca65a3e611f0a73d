#pragma once
// The base of every UI element: a component on a scene object under a Canvas.
//
// An element is placed by its object: local position in canvas units relative
// to the parent's centre (x right, y up; z is ignored), local rotation and
// scale; it is shown and hidden with the object's active flag, and a disabled
// element component is neither drawn nor pressed. Its rectangle is `Size()`
// canvas units, centred on the object (a 1080 x 1920 element at the canvas
// centre covers the whole reference area).
//
// Elements that take presses receive them through the UiSystem (ui_system.h);
// those that do not (the default for images and texts) let presses through to
// whatever lies beneath.
#include <memory>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class Canvas;

class UiElement : public Component {
 public:
  explicit UiElement(Vec2 size = Vec2(0, 0)) : size_(size) {}

  // Canvas units; typical buttons are 200 to 300 across.
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size) { size_ = size; }

  bool TakesPresses() const { return takesPresses_; }
  void SetTakesPresses(bool takes) { takesPresses_ = takes; }

  // The tint of whatever the element draws; straight RGBA, white by default.
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float alpha) { color_.a = alpha; }

  // Whether a point in the element's own frame (canvas units, origin at its
  // centre, before its own scale) lies on it. Edges count as inside.
  virtual bool ContainsLocal(Vec2 local) const;

  // The nearest Canvas on this object or an ancestor; null outside any canvas.
  Canvas* GetCanvas() const;

  // Expires when the component is destroyed; tweens and other deferred work
  // that hold a reference to the element check it first.
  std::weak_ptr<void> LifeToken() const { return life_; }

  // Hidden or disabled elements let go of the pointers that pressed them.
  // Subclasses that override this call the base.
  void OnDisable() override;

 private:
  Vec2 size_;
  Color color_{1, 1, 1, 1};
  bool takesPresses_ = false;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace platform
