#pragma once
// The Bullet backend of platform::PhysicsWorld. InstallPhysics (physics.h) is
// the usual way in; this is for code that wants to own the service itself.
#include <memory>

#include "platform/physics.h"

namespace platform {

std::unique_ptr<PhysicsWorld> MakeBulletPhysics(World& world, const PhysicsSettings& settings);

}  // namespace platform
