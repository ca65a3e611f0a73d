// Bodies and groups far from everything they could meet, taken out of Bullet
// for as long as that holds, since Bullet would spend a broadphase move, a
// solver body and two integrations a step on each:
// - Out of reach: a dynamic body that falls wholly below the reach line
//   (PhysicsWorld::SetOutOfReachBelow) leaves Bullet for good and is carried
//   by CarryOutOfReach alone; most of a burst wall's blocks spend their
//   flight under the water.
// - Coasting: a flying trigger body clear of everything it could meet leaves
//   Bullet, and CoastBefore/CoastAfter step it with Bullet's own free-flight
//   arithmetic (see CoastFarBodies), until something comes near.
// - Sleeping: a trigger pattern more than a metre clear of everything it could
//   meet leaves Bullet (SleepFarGroups) and wakes before anything comes that
//   near.
// Coasting and sleeping change no flight and no contact; why is said above
// the function that decides each. A body out of reach need only look right,
// since nothing below the line can meet it. The coasting step repeats
// Bullet's arithmetic operation for operation, so this file, like the rest of
// the backend, is built without fused multiply-adds.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/bullet/bullet_backend.h"
#include "platform/scene_object.h"

namespace platform::bullet {
namespace {

// `rotation` after turning at `spin` (radians per second, world axes) for
// `dt`, clamped to a quarter turn a step as Bullet clamps it.
Quat Turned(const Quat& rotation, const Vec3& spin, float dt) {
  const float speed = glm::length(spin);
  if (speed < 1e-6f) return rotation;
  const float angle = std::min(speed * dt, static_cast<float>(ANGULAR_MOTION_THRESHOLD));
  const Vec3 axis = spin / speed;
  const float s = std::sin(angle * 0.5f);
  return glm::normalize(Quat(std::cos(angle * 0.5f), axis.x * s, axis.y * s, axis.z * s) * rotation);
}

}  // namespace

// [Out of reach] ---------------------------------------------------------------------

// Takes falling bodies that are wholly below the reach line out of Bullet
// (or out of coasting).
void BulletPhysics::RetireOutOfReach() {
  const float below = OutOfReachBelow();
  if (!std::isfinite(below)) return;
  for (std::vector<Entity*>* list : {&dynamicList_, &coastList_}) {
    for (size_t i = 0; i < list->size();) {
      Entity& e = *(*list)[i];
      btVector3 lo, hi;
      e.rigid->getAabb(lo, hi);
      if (hi.y() >= below || e.rigid->getLinearVelocity().y() >= 0) {
        ++i;
        continue;
      }
      if (e.InBullet()) dynamics_.removeRigidBody(e.rigid.get());
      Move(*list, outOfReachList_, e);
      e.coasting = false;
      e.outOfReach = true;
    }
  }
}

// Moves the bodies out of reach as a step of free flight would: velocity
// first, then position, turning at a steady spin by the same rule as
// Bullet's integrator, from where their objects are now, so a moving parent
// still carries them. Nothing can meet them and they start afresh when
// re-armed, so this need only look right, not round as Bullet does; it
// works from the parent's placement and the object's local values rather
// than the object's own world matrix, which would be rebuilt every step.
void BulletPhysics::CarryOutOfReach(btScalar dt) {
  for (Entity* e : outOfReachList_) {
    btRigidBody& r = *e->rigid;
    if (!(r.getFlags() & BT_DISABLE_WORLD_GRAVITY)) r.setLinearVelocity(r.getLinearVelocity() + btVector3(0, kGravity, 0) * dt);
    r.clearForces();
    SceneObject& o = *e->object;
    Vec3 position = o.LocalPosition();
    Quat rotation = o.LocalRotation();
    if (const SceneObject* parent = o.Parent()) {
      position = Vec3(parent->LocalToWorld() * Vec4(position, 1));
      rotation = parent->Rotation() * rotation;
    }
    position += FromBt(r.getLinearVelocity()) * dt;
    o.SetPositionAndRotation(position, Turned(rotation, FromBt(r.getAngularVelocity()), dt));
  }
}

// [Coasting] -------------------------------------------------------------------------

// A coasting body's share of a step, split where Bullet's step splits it
// for a body in the world: gravity and damping before the collision search,
// the solver's velocity update and the integration after it. With no
// contact response the solver has nothing else for it, so this is the whole
// of what the step does to it, operation for operation. (The step also
// predicts the pose before the search, for the box of a body in the world;
// the integration overwrites that prediction, so a coaster skips it.)
void BulletPhysics::CoastBefore(btRigidBody& r, btScalar dt) {
  if (r.isActive()) r.applyGravity();
  r.applyDamping(dt);
}

void BulletPhysics::CoastAfter(btRigidBody& r, btScalar dt) {
  // The solver: external force and torque as impulses, gyroscopic torque,
  // then its (zero) deltas written back before the impulses are added.
  const btVector3 force = r.getTotalForce() * r.getInvMass() * dt;
  btVector3 torque = r.getTotalTorque() * r.getInvInertiaTensorWorld() * dt;
  if (r.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) torque += r.computeGyroscopicImpulseImplicit_Body(dt);
  btVector3 linear = r.getLinearVelocity(), angular = r.getAngularVelocity();
  linear += btVector3(0, 0, 0);
  angular += btVector3(0, 0, 0);
  r.setLinearVelocity(linear + force);
  r.setAngularVelocity(angular + torque);
  // Integration, then the step's end.
  r.setHitFraction(1);
  btTransform to;
  r.predictIntegratedTransform(dt, to);
  r.proceedToTransform(to);
  r.clearForces();
}

// The boxes of everything simulated this step, for the two decisions below.
void BulletPhysics::GatherReach(btScalar dt) {
  std::vector<Reach>& reach = reachScratch_;
  reach.clear();
  for (Group* g : activeGroups_) {
    if (!g->inWorld && !g->asleep) continue;
    Reach r;
    g->object->getCollisionShape()->getAabb(g->object->getWorldTransform(), r.lo, r.hi);
    r.filterGroup = 1 << g->layer;
    r.filterMask = LayerMask(g->layer);
    const bool canSleep = g->trigger && g->compound && !(r.filterMask & r.filterGroup);
    r.sleeper = canSleep ? g : nullptr;
    r.coaster = nullptr;
    r.grow = 0;
    reach.push_back(r);
  }
  for (const std::vector<Entity*>* list : {&dynamicList_, &coastList_}) {
    for (Entity* e : *list) {
      const btRigidBody& body = *e->rigid;
      Reach r;
      body.getCollisionShape()->getAabb(body.getWorldTransform(), r.lo, r.hi);
      r.filterGroup = e->filterGroup;
      r.filterMask = e->filterMask;
      r.sleeper = nullptr;
      r.coaster = body.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE ? e : nullptr;
      // The predicted pose lies within the step's travel, and its turn by
      // angle a moves no point of the shape more than a times its reach from
      // the centre of mass (the chord is shorter than the arc).
      const btScalar turn = std::min(body.getAngularVelocity().length() * dt, btScalar(2));
      r.grow = body.getLinearVelocity().length() * dt + e->reach * turn;
      reach.push_back(r);
    }
  }
}

// Why coasting changes nothing: a body without contact response flies the
// same whatever it touches, and CoastBefore/CoastAfter repeat Bullet's step
// for such a body exactly (the physics tests compare the two bit for bit), so
// only its contacts could differ. A contact needs its box within a couple of
// centimetres of a partner's at the step's start, and Bullet pairs two bodies
// once their boxes, fattened by a few centimetres and stretched over the
// step's predicted pose, overlap; a coaster is kept half a metre clear of
// every partner's box, grown by both bodies' reach in the step, so it would
// have had neither a point nor a pair, and it rejoins Bullet in the step that
// brings anything that near, before the collision search. A metre sends it
// coasting, half a metre brings it back, so a body hovering at the edge does
// not churn the broadphase.
void BulletPhysics::CoastFarBodies() {
  constexpr btScalar kRejoin = 0.5f, kLeave = 1;
  for (const Reach& s : reachScratch_) {
    Entity* e = s.coaster;
    if (!e) continue;
    const btScalar margin = e->coasting ? kRejoin : kLeave;
    bool near = false;
    for (const Reach& o : reachScratch_) {
      if (&o == &s || !(o.filterGroup & s.filterMask) || !(s.filterGroup & o.filterMask)) continue;
      const btScalar pad = margin + s.grow + o.grow;
      const btVector3 grown(pad, pad, pad);
      if (TestAabbAgainstAabb2(s.lo - grown, s.hi + grown, o.lo, o.hi)) {
        near = true;
        break;
      }
    }
    if (near != e->coasting) continue;
    if (near) {
      dynamics_.addRigidBody(e->rigid.get(), e->filterGroup, e->filterMask);
      Move(coastList_, dynamicList_, *e);
      e->coasting = false;
    } else {
      dynamics_.removeRigidBody(e->rigid.get());
      Move(dynamicList_, coastList_, *e);
      e->coasting = true;
    }
  }
}

// [Sleeping] -------------------------------------------------------------------------

// Why sleeping changes no contact: a contact needs two shapes within a
// millimetre, hence overlapping boxes. A compound group whose box is a metre
// clear of a partner's has, at that step, no child pair left in Bullet either
// (the compound drops child pairs whose boxes do not overlap), so taking the
// group out loses nothing, and putting it back before the boxes come within a
// metre starts from the same empty state. Only triggers sleep: they never push,
// so no solver sees the difference. Layers that meet themselves do not sleep,
// since two sleepers would then have to watch each other. Coasting bodies
// count as partners as they did in Bullet.
void BulletPhysics::SleepFarGroups() {
  // Metres between boxes: a sleeper wakes nearer than kWake and falls asleep
  // beyond kSleep, so one hovering at the edge does not churn the broadphase.
  constexpr btScalar kWake = 1, kSleep = 2;
  const std::vector<Reach>& reach = reachScratch_;
  int sleeperMasks = 0;
  for (const Reach& r : reach) {
    if (r.sleeper) sleeperMasks |= r.filterMask;
  }
  if (sleeperMasks == 0) return;
  for (const Reach& s : reach) {
    Group* g = s.sleeper;
    if (!g) continue;
    const btVector3 pad(g->asleep ? kWake : kSleep, g->asleep ? kWake : kSleep, g->asleep ? kWake : kSleep);
    const btVector3 lo = s.lo - pad, hi = s.hi + pad;
    bool near = false;
    for (const Reach& o : reach) {
      if (!(o.filterGroup & s.filterMask) || !(s.filterGroup & o.filterMask) || &o == &s) continue;
      if (TestAabbAgainstAabb2(lo, hi, o.lo, o.hi)) {
        near = true;
        break;
      }
    }
    if (near == g->inWorld) continue;
    if (near) {
      // Nothing read its pose while it slept; the step takes its motion from here.
      g->object->setInterpolationWorldTransform(g->object->getWorldTransform());
      dynamics_.addRigidBody(g->object.get(), s.filterGroup, s.filterMask);
      g->inWorld = true;
      g->asleep = false;
    } else {
      dynamics_.removeRigidBody(g->object.get());
      g->inWorld = false;
      g->asleep = true;
    }
  }
}

}  // namespace platform::bullet
