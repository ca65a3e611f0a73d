#pragma once
// Physics: rigid bodies, colliders and the service that simulates them.
//
// A Rigidbody makes its object take part in the simulation. Kinematic bodies
// follow their transforms (set by game code, tweens or a moving parent) before
// each step; dynamic bodies are moved by the simulation and their pose is
// written back to the object after each step. A Collider gives an object a
// shape; it uses the Rigidbody on its own object, if any.
//
// Trigger contacts: when two colliders begin to overlap, at least one of them a
// trigger and at least one of their objects carrying a Rigidbody, both objects
// get OnTriggerContact once, after the step in which the overlap began; they
// get it again only after they have separated. Triggers never push. Hidden
// objects leave the physics world (their overlaps end) and rejoin when shown.
//
// Units: metres, seconds, kilograms; gravity is (0, -9.81, 0).
#include <cstdint>
#include <limits>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/world.h"

namespace platform {

class Rigidbody;
class Collider;

// The physics service of a world. Components find it through
// world.Service<PhysicsWorld>(); without one they keep their settings and
// velocities but nothing moves and no contact is reported.
class PhysicsWorld : public WorldService, public PhysicsStepper {
 public:
  // --- Called by the components -----------------------------------------------
  virtual void ColliderEnabled(Collider& collider) = 0;
  virtual void ColliderDisabled(Collider& collider) = 0;
  // Shape, size, centre or trigger flag changed while enabled.
  virtual void ColliderChanged(Collider& collider) = 0;
  virtual void BodyEnabled(Rigidbody& body) = 0;
  virtual void BodyDisabled(Rigidbody& body) = 0;
  // Mass, kinematic flag or gravity changed while enabled.
  virtual void BodyChanged(Rigidbody& body) = 0;

  // Dynamic, enabled bodies only; the components fall back on their own
  // stored values otherwise. Asking and reading a velocity are not const: a
  // backend may first settle the body's pending changes (a body just shown is
  // built then), so that reads and writes meet the same simulated body.
  virtual bool Simulates(const Rigidbody& body) = 0;
  virtual Vec3 Velocity(const Rigidbody& body) = 0;
  virtual void SetVelocity(Rigidbody& body, const Vec3& v) = 0;
  virtual Vec3 AngularVelocity(const Rigidbody& body) = 0;
  virtual void SetAngularVelocity(Rigidbody& body, const Vec3& w) = 0;
  // World-space angular impulse (N m s): w += I^-1 * impulse.
  virtual void ApplyAngularImpulse(Rigidbody& body, const Vec3& impulse) = 0;
  // World-space torque (N m) applied throughout the next step, then cleared.
  virtual void ApplyTorque(Rigidbody& body, const Vec3& torque) = 0;

  // --- Layers ---------------------------------------------------------------------
  // Colliders of two layers that do not collide are never paired: no contact,
  // no push, no cost. Layers 0..15; every pair collides until told otherwise.
  // Set before the colliders concerned are shown.
  static constexpr int kLayers = 16;
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
  // The layers layer `layer` meets, one bit each.
  int LayerMask(int layer) const { return layerMasks_[layer & (kLayers - 1)]; }

  // --- Out of reach ---------------------------------------------------------------
  // Below this height (metres) a falling dynamic body has nothing left to meet
  // (the game says where: under the water, say). Once its box lies wholly
  // beneath it while it moves down, it leaves the collision world and only
  // keeps moving: gravity, velocity, spin, and a moving parent still carry it.
  // It costs next to nothing then, and takes part in no contact. It rejoins
  // when made kinematic, hidden or changed. Off (minus infinity) by default.
  void SetOutOfReachBelow(float y) { outOfReachBelow_ = y; }
  float OutOfReachBelow() const { return outOfReachBelow_; }

  // --- Diagnostics --------------------------------------------------------------
  // Colliders currently in the simulation (hidden ones are not).
  virtual size_t ColliderCount() const = 0;
  // Dynamic bodies stepped outside the collision world just now because
  // nothing they could meet is near (PhysicsSettings::coastFarBodies).
  virtual size_t CoastingBodyCount() const { return 0; }
  // Bullet objects standing for groups of colliders that share a moving
  // ancestor, in the world or waiting there for their colliders to come back.
  virtual size_t ColliderGroupCount() const { return 0; }
  // Showings and hidings waiting now (PhysicsSettings::holdShowings).
  virtual size_t HeldCallCount() const { return 0; }

 private:
  float outOfReachBelow_ = -std::numeric_limits<float>::infinity();
  int layerMasks_[kLayers] = {0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
                              0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff};
};

struct PhysicsSettings {
  // Kinematic and static colliders that share a moving ancestor are simulated
  // as one shape in that ancestor's frame, so a spinning pattern of a hundred
  // blocks costs one transform update a step. Off gives one simulated object
  // per collider (kept for comparison in the benchmarks).
  bool groupByMovingAncestor = true;
  // A grouped trigger pattern whose blocks cannot meet one another, lying more
  // than a metre or two clear of everything it could meet, leaves the
  // collision world until something comes near: most of a course is far ahead
  // of or behind the character, and each step would otherwise refresh its box
  // and pair it. Contacts stay exactly the same. Off keeps every group in.
  bool sleepFarGroups = true;
  // A flying body that only triggers (so no contact ever changes its flight),
  // lying a metre or two clear of everything it could meet, is stepped outside
  // the collision world, as Bullet would step it, until something comes near:
  // a burst wall's blocks spend most of their flight far from the character.
  // Flights and contacts stay exactly the same. Off keeps every body in.
  bool coastFarBodies = true;
  // The showing of a collider or body whose object has none shown yet, and
  // its hiding, wait until the next call of any other kind (a change, a
  // velocity, the step), which carries them out in order first; when all
  // that waits was hidden again it is dropped. A pooled copy shown and
  // hidden at once then costs next to nothing. Everything stays exactly the
  // same. Off carries out each call at once (kept for comparison in tests).
  bool holdShowings = true;
};

// Makes and installs the desktop physics backend on `world` (service and
// stepper). Defined by the backend; call once per world, before objects with
// physics components are made.
PhysicsWorld& InstallPhysics(World& world, const PhysicsSettings& settings = {});

class Rigidbody : public Component {
 public:
  // Kilograms; 1 by default. Ignored while kinematic.
  float Mass() const { return mass_; }
  void SetMass(float kg);
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool on);

  // Metres per second, world space.
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& v);
  // Radians per second, world space.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(const Vec3& w);

  // Adds `dv` to the velocity at once, whatever the mass. Dynamic bodies only.
  void AddVelocityChange(const Vec3& dv);
  // Changes the angular velocity at once by the inverse inertia times `impulse`.
  void AddAngularImpulse(const Vec3& impulse);
  // A velocity change of `strength` m/s away from `centre`, falling off
  // linearly to 0 at `radius` (nothing beyond it); radius 0 means full strength
  // at any distance. The push direction is taken from a centre lowered by
  // `upwardsModifier` metres, which lifts what it throws.
  void AddExplosionVelocityChange(float strength, const Vec3& centre, float radius, float upwardsModifier);
  // A continuous torque (N m) over the next physics step: the turn it gives
  // grows with the step length and shrinks with the mass.
  void AddTorque(const Vec3& torque);

  void OnEnable() override;
  void OnDisable() override;

 private:
  PhysicsWorld* Physics() const;

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  // The service the body is registered with while shown, else null.
  PhysicsWorld* registered_ = nullptr;
  // Kept while no simulation owns the body (kinematic, hidden, no service).
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
};

class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule };
  // Capsule axis in the object's own frame.
  enum class Axis { X = 0, Y = 1, Z = 2 };

  Shape GetShape() const { return shape_; }
  // Full edge lengths in the object's local units (scaled by the object's scale).
  void SetBox(const Vec3& size);
  void SetSphere(float radius);
  // `height` is the full length along `axis`, caps included.
  void SetCapsule(float radius, float height, Axis axis = Axis::Y);
  const Vec3& Size() const { return size_; }
  float Radius() const { return radius_; }
  float Height() const { return height_; }
  Axis CapsuleAxis() const { return axis_; }

  // Offset of the shape from the object's origin, in local units.
  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& c);
  bool IsTrigger() const { return trigger_; }
  // Collision layer, 0..15 (see PhysicsWorld::SetLayersCollide).
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  void SetTrigger(bool trigger);
  // Surface response of solid colliders, each 0..1; two touching surfaces use
  // the average of their values. A body with several colliders uses the
  // largest bounciness and friction among them.
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float b);
  float Friction() const { return friction_; }
  void SetFriction(float f);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Changed();

  Shape shape_ = Shape::Box;
  Vec3 size_{1, 1, 1};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Axis axis_ = Axis::Y;
  Vec3 center_{0, 0, 0};
  bool trigger_ = false;
  int layer_ = 0;
  float bounciness_ = 0.0f;
  float friction_ = 0.6f;
  // The service the collider is registered with while shown, else null.
  PhysicsWorld* registered_ = nullptr;
};

}  // namespace platform
