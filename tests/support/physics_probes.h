#pragma once
// Components the physics tests put on their objects: a log of the trigger
// contacts an object hears, a spin like a pattern's and a run like the
// character's.
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace testing_support {

using platform::Component;
using platform::SceneObject;
using platform::Vec3;

// Every trigger contact an object hears, as "hearer>other@step".
struct ContactLog : Component {
  explicit ContactLog(std::vector<std::string>& out) : log(out) {}
  void OnTriggerContact(SceneObject& other) override {
    log.push_back(Object().Name() + ">" + other.Name() + "@" +
                  std::to_string(GetWorld().Clock().PhysicsStepCount()));
  }
  std::vector<std::string>& log;
};

// Turns its object about z by a fixed angle each physics step, before the
// simulation, as a pattern's spin does.
struct Spinner : Component {
  explicit Spinner(float degreesPerStep) : speed(degreesPerStep) {}
  void OnPhysicsStep() override {
    angle += speed;
    Object().SetLocalRotation(platform::QuatFromAxisAngle(Vec3(0, 0, 1), angle));
  }
  float speed;
  float angle = 0;
};

// Moves its object along +z by a fixed distance each physics step.
struct Runner : Component {
  explicit Runner(float perStep) : speed(perStep) {}
  void OnPhysicsStep() override { Object().SetPosition(Object().Position() + Vec3(0, 0, speed)); }
  float speed;
};

// The character as the physics tests stand it: a kinematic trigger capsule
// (radius 0.4, 1.6 tall) that hears its contacts and runs along +z.
inline SceneObject& RunnerCapsule(platform::World& world, std::string_view name, const Vec3& at, float perStep,
                                  std::vector<std::string>& log) {
  SceneObject& runner = world.CreateObject(name);
  runner.SetPosition(at);
  runner.AddComponent<platform::Rigidbody>().SetKinematic(true);
  platform::Collider& capsule = runner.AddComponent<platform::Collider>();
  capsule.SetCapsule(0.4f, 1.6f);
  capsule.SetTrigger(true);
  runner.AddComponent<ContactLog>(log);
  runner.AddComponent<Runner>(perStep);
  return runner;
}

}  // namespace testing_support
