/*
 * Replaces its object with an effect on the first contact with something tagged "Player"; contacts
 * with other objects are ignored.
 */
#include "shell/power_up.h"

#include "platform/scene_object.h"
#include "platform/world.h"

void PowerUp::OnTriggerContact(platform::SceneObject& other) {
  if (other.CompareTag("Player")) Pickup();
}

void PowerUp::Pickup() {
  if (pickedUp_) return;
  pickedUp_ = true;
  platform::World& world = GetWorld();
  platform::SceneObject& effect = world.Instantiate(pickupEffect);
  effect.SetPosition(Object().Position());
  effect.SetRotation(Object().Rotation());
  world.Destroy(Object());
}
