#pragma once
// Buttons: bound operations run on a click. A click is a press and a release
// of the same pointer, both on this button: a release elsewhere (or on an
// element now covering it), on a button made non-interactable meanwhile, or
// one the world makes itself at focus loss, clicks nothing.
//
// Hit area: the button's own size, or, when that is zero, the size of the first
// other element on its object with a size (its image, usually). A button that
// is not interactable still takes presses, so they do not fall through to the
// elements beneath, but it neither shows pressed nor clicks.
#include <functional>
#include <vector>

#include "platform/ui_element.h"

namespace platform {

class Button : public UiElement {
 public:
  explicit Button(Vec2 size = Vec2(0, 0)) : UiElement(size) { SetTakesPresses(true); }

  // Operations run in the order bound, once per click.
  void AddListener(std::function<void()> operation) { listeners_.push_back(std::move(operation)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  // Held down by at least one pointer (the renderer darkens it).
  bool IsPressed() const { return interactable_ && pressCount_ > 0; }

  // Runs the bound operations as a click does. Operations may hide or destroy
  // the button or rebind it; the ones bound at the start of the click all run.
  void Click();

  Vec2 HitSize() const;
  bool ContainsLocal(Vec2 local) const override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  std::vector<std::function<void()>> listeners_;
  bool interactable_ = true;
  int pressCount_ = 0;  // pointers holding it
};

}  // namespace platform
