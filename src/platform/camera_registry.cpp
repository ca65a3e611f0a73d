/*
 * Keeps lists of cameras and brains it does not own and drives the brains from the world's late
 * hook. Of creates and hooks the registry once, and later calls find it as a service. RunHook then
 * updates each active, enabled brain.
 */
#include "platform/camera_registry.h"

#include <algorithm>

#include "platform/camera_brain.h"

namespace platform {

CameraRegistry& CameraRegistry::Of(World& world) {
  if (CameraRegistry* existing = world.Service<CameraRegistry>()) return *existing;
  CameraRegistry& made = world.AddService(std::make_unique<CameraRegistry>());
  world.AddLateHook(&made);
  return made;
}

void CameraRegistry::AddCamera(VirtualCamera& camera) {
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void CameraRegistry::RemoveCamera(VirtualCamera& camera) {
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &camera), cameras_.end());
}

void CameraRegistry::ForgetCamera(VirtualCamera& camera) {
  for (CameraBrain* brain : brains_) brain->ForgetCamera(camera);
}

void CameraRegistry::AddBrain(CameraBrain& brain) {
  if (std::find(brains_.begin(), brains_.end(), &brain) == brains_.end()) brains_.push_back(&brain);
}

void CameraRegistry::RemoveBrain(CameraBrain& brain) {
  brains_.erase(std::remove(brains_.begin(), brains_.end(), &brain), brains_.end());
}

void CameraRegistry::RunHook() {
  // Indexing with a fresh size check stays valid if an update adds a brain and the vector
  // reallocates.
  for (size_t i = 0; i < brains_.size(); ++i) {
    if (brains_[i]->IsActiveAndEnabled()) brains_[i]->UpdateCamera();
  }
}

}  // namespace platform
