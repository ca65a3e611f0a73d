#pragma once
// The pointer surface: an invisible element covering the whole window that
// lies beneath every other element. It takes the presses nothing else takes
// and hands down and up to the components on its own object that listen for
// pointers (the player's touch control), so a press on a button never reaches
// it. While a UiSystem routes presses, a component elsewhere hears pointers
// only when its object took the press.
#include "platform/ui_element.h"

namespace platform {

class PointerSurface : public UiElement {
 public:
  PointerSurface() { SetTakesPresses(true); }
  bool ContainsLocal(Vec2 /*local*/) const override { return true; }
};

}  // namespace platform
