#pragma once
// A pickup: when the player's collider enters its trigger, it leaves an effect
// in its place and removes itself. Needs a trigger collider on its object.
#include "platform/component.h"
#include "platform/template.h"

class PowerUp : public platform::Component {
 public:
  // Made at the power-up's world position and rotation when picked up.
  platform::Template pickupEffect;

  void OnTriggerContact(platform::SceneObject& other) override;
  void Pickup();

 private:
  // The object's destruction waits for the frame's end; later contacts in the
  // same frame must not pick it up again.
  bool pickedUp_ = false;
};
