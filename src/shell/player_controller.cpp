/*
 * Adds torque from the input axes to the object's rigid body every frame.
 */
#include "shell/player_controller.h"

#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/world.h"

void PlayerController::OnFrame() {
  platform::World& world = GetWorld();
  const float h = world.GetInput().Axis("Horizontal");
  const float v = world.GetInput().Axis("Vertical");
  // With Speed 100 and a 0.02 s frame, a full axis adds 2.
  const float k = Speed * static_cast<float>(world.Clock().FrameDelta());
  Object().GetComponent<platform::Rigidbody>()->AddTorque(platform::Vec3(h, 0, v) * k);
}
