#pragma once
// A deadly block. In fever it bursts its wall like a passable one; otherwise
// it stops the run, and 0.1 s of real time later the character is either
// knocked back (finger up) or dies.
#include "course/wall_base.h"
#include "platform/tween.h"

class DeathWall : public WallBase {
 public:
  // The death jump.
  platform::Sequence jump;

  void OnTriggerContact(platform::SceneObject& other) override;
  platform::Routine Handicap(platform::SceneObject* other);
  void Death(platform::SceneObject* other);
};
