#pragma once
// The world's cameras: which virtual cameras are enabled, which brains run,
// and the order in which cameras were raised. One per world, made on first use;
// it runs every enabled brain as late work (phase 8 of the frame), after the
// tweens have moved the targets.
#include <cstdint>
#include <vector>

#include "platform/world.h"

namespace platform {

class CameraBrain;
class VirtualCamera;

class CameraRegistry : public WorldService, public FrameHook {
 public:
  // The world's registry, added (and hooked into the frame) on first call.
  static CameraRegistry& Of(World& world);

  // Enabled virtual cameras, in the order they were enabled.
  const std::vector<VirtualCamera*>& EnabledCameras() const { return cameras_; }
  uint64_t NextRaiseStamp() { return ++raises_; }

  void AddCamera(VirtualCamera& camera);
  void RemoveCamera(VirtualCamera& camera);
  // A camera is going away: brains drop every pointer to it.
  void ForgetCamera(VirtualCamera& camera);

  // Brains stay known from their first enable to their destruction; only the
  // active and enabled ones are updated.
  void AddBrain(CameraBrain& brain);
  // Every brain known, shown or not; the renderer draws from the first one
  // that is active and enabled.
  const std::vector<CameraBrain*>& Brains() const { return brains_; }
  void RemoveBrain(CameraBrain& brain);

  void RunHook() override;

 private:
  std::vector<VirtualCamera*> cameras_;
  std::vector<CameraBrain*> brains_;
  uint64_t raises_ = 0;
};

}  // namespace platform
