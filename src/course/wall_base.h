#pragma once
// Base of the two block triggers: the link to the block's wall, and a short
// re-arm guard so that one block never fires twice in a row.
#include "platform/component.h"
#include "platform/routine.h"

class WallParents;

class WallBase : public platform::Component {
 public:
  // The wall this block belongs to; set by the wall at its creation.
  WallParents* wallParent = nullptr;

  // Starts isPassReset: spent at once, armed again 0.2 s of game time later.
  void PassReset();
  platform::Routine isPassReset();
  bool IsPass() const { return isPass; }

 protected:
  WallBase() = default;
  // True for 0.2 s after the trigger fired; the block ignores the character meanwhile.
  bool isPass = false;
};
