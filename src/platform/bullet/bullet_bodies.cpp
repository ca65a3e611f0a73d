// Dynamic bodies: each entity with a dynamic Rigidbody is one Bullet rigid
// body of its own, its colliders a compound in the object's frame (or the one
// collider's shape when it sits on the object's origin). This file builds and
// rebuilds those bodies, keeps the lists that say where each one is (in
// Bullet, coasting, out of reach), follows game code's teleports before a
// step and writes the poses back after it.
//
// Why it is exact. A rebuild replaces the btRigidBody, and Bullet keeps the
// velocities there, so RebuildDynamic carries them over unchanged; a body's
// pose is read from and written to its object as Bullet's own transform, with
// no interpolation in between.
#include <algorithm>
#include <vector>

#include "platform/bullet/bullet_backend.h"
#include "platform/scene_object.h"

namespace platform::bullet {

btRigidBody* BulletPhysics::RigidOf(const Rigidbody& b) {
  Flush();
  auto it = entities_.find(&b.Object());
  if (it == entities_.end() || it->second->body != &b) return nullptr;
  Entity& e = *it->second;
  Refresh(e);
  return e.rigid.get();
}

void BulletPhysics::BuildDynamic(Entity& e) {
  const Rigidbody& b = *e.body;
  SceneObject& o = *e.object;
  e.parts = e.members;
  btCollisionShape* shape = nullptr;
  float bounce = 0, friction = 0;
  bool solid = false;
  const Vec3 scale = o.LossyScale();
  for (Member* m : e.parts) {
    if (!m->shape || scale != m->shapeScale) {
      m->shape = MakeShape(*m->collider, scale);
      m->shapeScale = scale;
    }
    m->child = btTransform(btQuaternion::getIdentity(), ToBt(m->collider->Center() * scale));
    bounce = std::max(bounce, m->collider->Bounciness());
    friction = std::max(friction, m->collider->Friction());
    solid = solid || !m->collider->IsTrigger();
  }
  e.compound = false;
  if (e.parts.empty()) {
    // No collider: it still falls and turns, and meets nothing.
    e.ownShape = std::make_unique<btSphereShape>(0.5f);
    shape = e.ownShape.get();
  } else if (e.parts.size() == 1 && IsIdentity(e.parts[0]->child)) {
    e.ownShape.reset();
    shape = e.parts[0]->shape.get();
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.parts.size()));
    for (Member* m : e.parts) compound->addChildShape(m->child, m->shape.get());
    shape = compound.get();
    e.ownShape = std::move(compound);
    e.compound = true;
  }
  btVector3 inertia(0, 0, 0);
  shape->calculateLocalInertia(b.Mass(), inertia);
  btRigidBody::btRigidBodyConstructionInfo info(b.Mass(), nullptr, shape, inertia);
  info.m_restitution = bounce;
  info.m_friction = friction;
  const btTransform pose(ToBt(o.Rotation()), ToBt(o.Position()));
  info.m_startWorldTransform = pose;
  e.rigid = std::make_unique<btRigidBody>(info);
  e.rigid->setUserPointer(static_cast<Carrier*>(&e));
  e.rigid->setInterpolationWorldTransform(pose);
  e.rigid->setActivationState(DISABLE_DEACTIVATION);
  if (!solid) e.rigid->setCollisionFlags(e.rigid->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (!b.UseGravity()) e.rigid->setFlags(e.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  const int layer = e.parts.empty() ? 0 : e.parts.front()->collider->Layer();
  e.filterGroup = e.parts.empty() ? 0 : 1 << layer;
  e.filterMask = e.parts.empty() ? 0 : LayerMask(layer);
  btVector3 centre;
  btScalar radius;
  shape->getBoundingSphere(centre, radius);
  e.reach = radius + centre.length();
  dynamics_.addRigidBody(e.rigid.get(), e.filterGroup, e.filterMask);
  if (!b.UseGravity()) e.rigid->setGravity(btVector3(0, 0, 0));
  e.writtenVersion = o.TransformVersion();
  e.dynamicSlot = dynamicList_.size();
  dynamicList_.push_back(&e);
}

// Lays a dynamic body again as its components now say (colliders come or go,
// one changed shape, the body changed mass, gravity or kinematic flag),
// keeping its motion: the velocities live in the btRigidBody that this
// replaces. A body turned kinematic comes back as group members instead, and
// its motion stays with the Rigidbody component. `reshaped` is a member whose
// shape is made anew; that waits until Bullet has let go of the body.
void BulletPhysics::RebuildDynamic(Entity& e, Member* reshaped) {
  const btVector3 v = e.rigid->getLinearVelocity();
  const btVector3 w = e.rigid->getAngularVelocity();
  RemoveDynamic(e);
  if (reshaped) reshaped->shape.reset();
  e.dirty = true;
  Refresh(e);
  if (e.rigid) {
    e.rigid->setLinearVelocity(v);
    e.rigid->setAngularVelocity(w);
  }
}

void BulletPhysics::RemoveDynamic(Entity& e) {
  if (!e.rigid) return;
  if (e.InBullet()) dynamics_.removeRigidBody(e.rigid.get());
  e.rigid.reset();
  e.ownShape.reset();
  e.parts.clear();
  Unlist(ListOf(e), e);
  e.outOfReach = false;
  e.coasting = false;
}

std::vector<Entity*>& BulletPhysics::ListOf(const Entity& e) {
  return e.outOfReach ? outOfReachList_ : e.coasting ? coastList_ : dynamicList_;
}

// Moves a dynamic body from one list to the other's end.
void BulletPhysics::Move(std::vector<Entity*>& from, std::vector<Entity*>& to, Entity& e) {
  Unlist(from, e);
  e.dynamicSlot = to.size();
  to.push_back(&e);
}

void BulletPhysics::Unlist(std::vector<Entity*>& list, Entity& e) {
  const size_t slot = e.dynamicSlot;
  list[slot] = list.back();
  list[slot]->dynamicSlot = slot;
  list.pop_back();
  e.dynamicSlot = SIZE_MAX;
}

// Game code moved a dynamic body's object since the last write-back, or its
// parent moved it (a flying block still hangs under its spinning pattern,
// so this is every flying block, every step). No box is refreshed here:
// nothing queries Bullet before the step, and the step refreshes every
// body's box before it pairs anything (all bodies stay awake), so doing it
// here as well only paid for a second broadphase move.
void BulletPhysics::FollowTeleports() {
  for (const std::vector<Entity*>* list : {&dynamicList_, &coastList_}) {
    for (Entity* e : *list) {
      const uint64_t v = e->object->TransformVersion();
      if (v == e->writtenVersion) continue;
      const btTransform pose(ToBt(e->object->Rotation()), ToBt(e->object->Position()));
      e->rigid->setWorldTransform(pose);
      e->rigid->setInterpolationWorldTransform(pose);
      e->writtenVersion = v;
    }
  }
}

void BulletPhysics::WriteBack() {
  for (const std::vector<Entity*>* list : {&dynamicList_, &coastList_}) {
    for (Entity* e : *list) {
      const btTransform& t = e->rigid->getWorldTransform();
      e->object->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
      e->writtenVersion = e->object->TransformVersion();
    }
  }
}

}  // namespace platform::bullet
