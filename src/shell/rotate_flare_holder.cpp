/*
 * Spins its object about its three local axes at fixed rates, independent of the frame rate.
 */
#include "shell/rotate_flare_holder.h"

#include "platform/scene_object.h"
#include "platform/world.h"

void RotateFlareHolder::OnFrame() {
  const float dt = static_cast<float>(GetWorld().Clock().FrameDelta());
  platform::SceneObject& o = Object();
  // Rotations don't commute, so reordering these three changes the motion.
  o.RotateLocal(platform::Vec3(0, -1, 0), 60 * dt);
  o.RotateLocal(platform::Vec3(-1, 0, 0), 30 * dt);
  o.RotateLocal(platform::Vec3(0, 0, -1), 12 * dt);
}
