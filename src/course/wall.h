#pragma once
// A passable block: the character running into it bursts its whole wall.
#include "course/wall_base.h"

class Wall : public WallBase {
 public:
  void OnTriggerContact(platform::SceneObject& other) override;
};
