/*
 * Keeps a camera's place in its world's registry and works out its view on request. Enabling lists
 * it with a fresh stamp, disabling unlists it, and State() reads the targets anew at each call.
 */
#include "platform/virtual_camera.h"

#include "platform/camera_registry.h"
#include "platform/scene_object.h"

namespace platform {

VirtualCamera::~VirtualCamera() {
  // Null until the first Registry() call: a camera never enabled or given a priority has nothing
  // to undo.
  if (!registry_) return;
  if (listed_) registry_->RemoveCamera(*this);
  registry_->ForgetCamera(*this);
}

CameraRegistry& VirtualCamera::Registry() {
  if (!registry_) registry_ = &CameraRegistry::Of(GetWorld());
  return *registry_;
}

void VirtualCamera::SetPriority(int priority) {
  priority_ = priority;
  raiseStamp_ = Registry().NextRaiseStamp();
}

CameraPose VirtualCamera::State() const {
  CameraPose pose;
  pose.position = follow_ ? follow_->Position() + followOffset_ : Object().Position();
  pose.rotation = lookAt_ ? LookRotation(lookAt_->Position() + lookAtOffset_ - pose.position) : Object().Rotation();
  pose.fieldOfView = fieldOfView_;
  return pose;
}

void VirtualCamera::OnEnable() {
  CameraRegistry& registry = Registry();
  raiseStamp_ = registry.NextRaiseStamp();
  registry.AddCamera(*this);
  listed_ = true;
}

void VirtualCamera::OnDisable() {
  Registry().RemoveCamera(*this);
  listed_ = false;
}

}  // namespace platform
