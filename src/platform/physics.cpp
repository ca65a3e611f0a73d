/*
 * Keeps the settings and last known motion of bodies and colliders, and passes each change on to
 * the physics service they registered with when shown. While that service simulates a body,
 * velocities are read from it and written to it; otherwise the component's own stored values stand
 * in, and they are handed over when the body passes from one state to the other. With registered_
 * null the setters only store. The layer masks, kept symmetric here, say which pairs of colliders
 * may meet.
 */
#include "platform/physics.h"

#include <cmath>

#include "platform/scene_object.h"

namespace platform {

// --- Rigidbody ------------------------------------------------------------------------

PhysicsWorld* Rigidbody::Physics() const { return GetWorld().Service<PhysicsWorld>(); }

void Rigidbody::OnEnable() {
  if (PhysicsWorld* p = Physics()) {
    registered_ = p;
    p->BodyEnabled(*this);
    // A body shown again goes on with the motion it had when hidden.
    if ((velocity_ != Vec3(0) || angularVelocity_ != Vec3(0)) && p->Simulates(*this)) {
      // Reached only with motion to restore: a body at rest skips the Simulates call, which may
      // make the backend settle pending changes early.
      p->SetVelocity(*this, velocity_);
      p->SetAngularVelocity(*this, angularVelocity_);
    }
  }
}

void Rigidbody::OnDisable() {
  PhysicsWorld* p = registered_;
  if (!p) return;
  // Cleared first, so Velocity() and the setters use the stored values from here on; p still
  // reaches the service.
  registered_ = nullptr;
  // The simulated motion is kept, so a body shown again goes on where it was.
  if (!kinematic_ && p->Simulates(*this)) {
    velocity_ = p->Velocity(*this);
    angularVelocity_ = p->AngularVelocity(*this);
  }
  // Comes last, because the velocities above can be read only while the body is still enabled in
  // the service.
  p->BodyDisabled(*this);
}

void Rigidbody::SetMass(float kg) {
  if (kg == mass_) return;
  // Zero, negative and NaN masses all fail the test and become 1e-6 kg, so the stored mass stays
  // positive.
  mass_ = kg > 1e-6f ? kg : 1e-6f;
  if (registered_) registered_->BodyChanged(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  PhysicsWorld* p = registered_;
  // The motion is read before the flag flips: a kinematic body is no longer simulated, and its
  // last velocity would be lost.
  if (p && p->Simulates(*this)) {
    velocity_ = p->Velocity(*this);
    angularVelocity_ = p->AngularVelocity(*this);
  }
  kinematic_ = kinematic;
  if (p) p->BodyChanged(*this);
  // A body that starts simulating starts from its last known motion.
  if (p && p->Simulates(*this)) {
    p->SetVelocity(*this, velocity_);
    p->SetAngularVelocity(*this, angularVelocity_);
  }
}

void Rigidbody::SetUseGravity(bool on) {
  if (on == useGravity_) return;
  useGravity_ = on;
  if (registered_) registered_->BodyChanged(*this);
}

Vec3 Rigidbody::Velocity() const {
  if (PhysicsWorld* p = registered_) {
    if (p->Simulates(*this)) return p->Velocity(*this);
  }
  return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  if (PhysicsWorld* p = registered_) {
    if (p->Simulates(*this)) p->SetVelocity(*this, v);
  }
}

Vec3 Rigidbody::AngularVelocity() const {
  if (PhysicsWorld* p = registered_) {
    if (p->Simulates(*this)) return p->AngularVelocity(*this);
  }
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (PhysicsWorld* p = registered_) {
    if (p->Simulates(*this)) p->SetAngularVelocity(*this, w);
  }
}

void Rigidbody::AddVelocityChange(const Vec3& dv) {
  if (kinematic_) return;
  // Adds to the live velocity, since the stored one can lag behind while the body is simulated.
  SetVelocity(Velocity() + dv);
}

void Rigidbody::AddAngularImpulse(const Vec3& impulse) {
  // Nothing is stored here, unlike in AddVelocityChange: a hidden body simply drops the impulse.
  if (kinematic_ || !registered_) return;
  PhysicsWorld* p = registered_;
  if (p->Simulates(*this)) p->ApplyAngularImpulse(*this, impulse);
}

void Rigidbody::AddExplosionVelocityChange(float strength, const Vec3& centre, float radius, float upwardsModifier) {
  if (kinematic_) return;
  const Vec3 position = Object().Position();
  float scale = 1.0f;
  if (radius > 0) {
    const float distance = glm::length(position - centre);
    if (distance >= radius) return;
    // Strength 10 with radius 4 at distance 1 gives a scale of 0.75, so a change of 7.5 m/s.
    scale = 1.0f - distance / radius;
  }
  // Only the direction uses the lowered centre; the falloff above used the real one. With the
  // centre at the origin, a modifier of 1 and the body at (1, 0, 0), the direction is (1, 1, 0)
  // normalised: 45 degrees upwards.
  const Vec3 from = centre - Vec3(0, upwardsModifier, 0);
  Vec3 direction = position - from;
  const float length = glm::length(direction);
  // A body sitting exactly on the (lowered) centre is thrown straight up.
  direction = length > 1e-6f ? direction / length : Vec3(0, 1, 0);
  AddVelocityChange(direction * (strength * scale));
}

void Rigidbody::AddTorque(const Vec3& torque) {
  if (kinematic_ || !registered_) return;
  PhysicsWorld* p = registered_;
  if (p->Simulates(*this)) p->ApplyTorque(*this, torque);
}

// --- Collider -------------------------------------------------------------------------

void Collider::OnEnable() {
  if (PhysicsWorld* p = GetWorld().Service<PhysicsWorld>()) {
    registered_ = p;
    p->ColliderEnabled(*this);
  }
}

void Collider::OnDisable() {
  PhysicsWorld* p = registered_;
  if (!p) return;
  registered_ = nullptr;
  p->ColliderDisabled(*this);
}

void Collider::Changed() {
  if (registered_) registered_->ColliderChanged(*this);
}

void Collider::SetBox(const Vec3& size) {
  shape_ = Shape::Box;
  // Edge lengths are kept non-negative: (-2, 1, 1) becomes (2, 1, 1).
  size_ = glm::abs(size);
  Changed();
}

void Collider::SetSphere(float radius) {
  shape_ = Shape::Sphere;
  radius_ = std::fabs(radius);
  Changed();
}

void Collider::SetCapsule(float radius, float height, Axis axis) {
  shape_ = Shape::Capsule;
  radius_ = std::fabs(radius);
  height_ = std::fabs(height);
  axis_ = axis;
  Changed();
}

void Collider::SetCenter(const Vec3& c) {
  center_ = c;
  Changed();
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  Changed();
}

void Collider::SetBounciness(float b) {
  bounciness_ = b;
  Changed();
}

void Collider::SetFriction(float f) {
  friction_ = f;
  Changed();
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  // kLayers is a power of two, so the mask wraps other numbers into 0..15: 17 becomes 1, and -1
  // becomes 15.
  a &= kLayers - 1;
  b &= kLayers - 1;
  if (collide) {
    layerMasks_[a] |= 1 << b;
    layerMasks_[b] |= 1 << a;
  } else {
    // Both rows change, so the order of the arguments never matters. Parting layers 1 and 3 turns
    // a full row 1 into 0xfff7 and a full row 3 into 0xfffd.
    layerMasks_[a] &= ~(1 << b);
    layerMasks_[b] &= ~(1 << a);
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  return (layerMasks_[a & (kLayers - 1)] & (1 << (b & (kLayers - 1)))) != 0;
}

void Collider::SetLayer(int layer) {
  // Wrapped before the comparison, so asking for 16 while in layer 0 changes nothing.
  layer = layer & (PhysicsWorld::kLayers - 1);
  if (layer == layer_) return;
  layer_ = layer;
  Changed();
}

}  // namespace platform
