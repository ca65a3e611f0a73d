#pragma once
// On the character: reacts to the ending's "WALK" and "END" lines, picks the
// dance and closes the stage.
#include "platform/component.h"
#include "platform/routine.h"

class Player : public platform::Component {
 public:
  platform::SceneObject* endingCelebration = nullptr;

  void OnTriggerContact(platform::SceneObject& other) override;
  void EndingDance(int value);
  platform::Routine ActiveEndPanel();
};
