#include "content/shark_swim.h"

#include <cmath>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace content {

using platform::Vec3;

void SharkSwim::OnCreate() {
  sharks_.clear();
  const auto& children = Object().Children();
  for (size_t i = 0; i < children.size(); ++i) {
    platform::SceneObject* body = children[i];
    const Vec3 p = body->LocalPosition();
    Shark s;
    s.body = body;
    s.jaw = body->FindChild("Jaw");
    s.radius = std::sqrt(p.x * p.x + p.z * p.z);
    s.depth = p.y;
    s.angle = std::atan2(p.z, p.x);
    // Every third shark circles the other way, and each a little faster.
    const float direction = (i % 3 == 2) ? -1.0f : 1.0f;
    s.rate = direction * turnRate * (1 + 0.15f * static_cast<float>(i));
    s.snapPhase = snapEverySeconds * static_cast<float>(i) / static_cast<float>(children.size());
    sharks_.push_back(s);
  }
  Pose(time_);
}

void SharkSwim::OnFrame() {
  time_ += GetWorld().Clock().FrameDelta();
  Pose(time_);
}

void SharkSwim::Pose(double seconds) {
  constexpr float kDegrees = 57.2957795f;
  const float t = static_cast<float>(seconds);
  for (const Shark& s : sharks_) {
    const float a = s.angle + s.rate * t;
    // 0..1..0 over a snap, 0 between snaps.
    const float intoSnap = std::fmod(t + s.snapPhase, snapEverySeconds);
    const float snap = intoSnap < snapSeconds ? std::sin(3.14159265f * intoSnap / snapSeconds) : 0.0f;
    s.body->SetLocalPosition(Vec3(s.radius * std::cos(a), s.depth + snapRise * snap, s.radius * std::sin(a)));
    // Heading along the circle: the derivative of the position in angle.
    const float vx = -std::sin(a) * s.rate;
    const float vz = std::cos(a) * s.rate;
    const float heading = std::atan2(vx, vz) * kDegrees;
    // Banking into the turn reads as swimming rather than sliding.
    const float bank = s.rate > 0 ? 12.0f : -12.0f;
    s.body->SetLocalEulerAngles(Vec3(-snapPitchDegrees * snap, heading, bank));
    if (s.jaw) s.jaw->SetLocalEulerAngles(Vec3(jawDegrees * snap, 0, 0));
  }
}

}  // namespace content
