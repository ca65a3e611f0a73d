/*
 * Picks one virtual camera per update, blends towards its view and writes the result to the
 * brain's own object. UpdateCamera asks ChooseLive for the winner and hands a new one to
 * BeginChange, which records where the blend starts; otherwise it advances the running blend.
 * base_ carries the unshaken view between updates, and pose_ is rebuilt from it, so shake never
 * leaks into a later blend.
 */
#include "platform/camera_brain.h"

#include <algorithm>

#include "platform/camera_noise.h"
#include "platform/camera_registry.h"
#include "platform/scene_object.h"
#include "platform/virtual_camera.h"
#include "platform/world.h"

namespace platform {

CameraBrain::~CameraBrain() {
  if (registry_) registry_->RemoveBrain(*this);
}

void CameraBrain::OnEnable() {
  if (!registry_) {
    registry_ = &CameraRegistry::Of(GetWorld());
    registry_->AddBrain(*this);
  }
}

float CameraBrain::EaseInOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

VirtualCamera* CameraBrain::ChooseLive() const {
  CameraRegistry* registry = registry_ ? registry_ : GetWorld().Service<CameraRegistry>();
  if (!registry) return nullptr;
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : registry->EnabledCameras()) {
    // Stamps only break ties: priorities 10, 10 and 5 with stamps 4, 7 and 9 choose the second
    // camera.
    if (!best || c->Priority() > best->Priority() ||
        (c->Priority() == best->Priority() && c->RaiseStamp() > best->RaiseStamp()))
      best = c;
  }
  return best;
}

void CameraBrain::BeginChange(VirtualCamera* next) {
  const bool cut = !shownAny_ || defaultBlend_ <= 0;
  if (cut) {
    blending_ = false;
    fromCamera_ = nullptr;
  } else {
    // A clean switch blends from the outgoing camera as it keeps moving; an
    // interrupted blend (or a view held with no camera) starts from what is on
    // screen now.
    fromCamera_ = (!blending_ && live_) ? live_ : nullptr;
    // base_ still holds the previous update's view here, because UpdateCamera recomputes it only
    // after this call.
    fromPose_ = base_;
    blending_ = true;
    elapsed_ = 0;
    duration_ = defaultBlend_;
  }
  live_ = next;

  Trace& trace = GetWorld().GetTrace();
  if (trace.Enabled()) {
    TraceFields fields = TraceFields::object();
    const auto it = std::find(list_.begin(), list_.end(), next);
    if (it != list_.end()) {
      fields["live"] = static_cast<int>(it - list_.begin());
    } else {
      fields["live"] = next->Object().Name();
    }
    fields["blend"] = cut ? 0.0 : duration_;
    trace.Emit("camera", fields);
  }
}

void CameraBrain::UpdateCamera() {
  VirtualCamera* next = ChooseLive();
  if (next && next != live_) {
    BeginChange(next);
  } else if (!next) {
    // Nothing to show: hold the last view, still and unblended.
    live_ = nullptr;
    blending_ = false;
    fromCamera_ = nullptr;
  } else if (blending_) {
    elapsed_ += GetWorld().Clock().RealDelta();
    // Ending here keeps the ratio below 1 in the mix. After 0.1 s of 0.4 s, t is 0.25 and the
    // eased weight 0.15625.
    if (elapsed_ >= duration_) {
      blending_ = false;
      fromCamera_ = nullptr;
    }
  }

  if (live_) {
    const CameraPose target = live_->State();
    if (blending_) {
      if (fromCamera_) fromPose_ = fromCamera_->State();
      base_ = MixPoses(fromPose_, target, EaseInOut(static_cast<float>(elapsed_ / duration_)));
    } else {
      base_ = target;
    }
    shownAny_ = true;
  } else if (!shownAny_) {
    base_.position = Object().Position();
    base_.rotation = Object().Rotation();
  }

  pose_ = base_;
  if (live_ && live_->NoiseGain() != 0) {
    const CameraShake shake =
        SampleShake(GetWorld().Clock().RealTime(), live_->NoiseProfile(), live_->NoiseGain());
    pose_.position += base_.rotation * shake.offset;
    // Multiplying on the right turns the camera about its own axes; on the left it would turn
    // about the world's.
    pose_.rotation = glm::normalize(base_.rotation * QuatFromEuler(shake.degrees));
  }

  Object().SetPosition(pose_.position);
  Object().SetRotation(pose_.rotation);
}

void CameraBrain::ForgetCamera(VirtualCamera& camera) {
  // The blend goes on from the outgoing camera's last view.
  if (fromCamera_ == &camera) fromCamera_ = nullptr;
  if (live_ == &camera) live_ = nullptr;
  // Nulling the entry instead of erasing it keeps later traced indices: forgetting index 1 of
  // three leaves the last at 2.
  std::replace(list_.begin(), list_.end(), &camera, static_cast<VirtualCamera*>(nullptr));
}

}  // namespace platform
