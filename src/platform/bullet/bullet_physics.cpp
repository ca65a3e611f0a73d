// Bullet backend of PhysicsWorld (single precision): the service itself.
// This file takes the components' call-ins, runs the step and reports
// contacts; the mechanisms that keep a shown course cheap live beside it
// (bullet_backend.h lists them):
//
// Groups. A shown course holds about a thousand kinematic trigger blocks, all
// turning with their pattern every step. Kinematic and static colliders are
// therefore grouped by their moving ancestor into one compound Bullet object
// each (bullet_groups.cpp), so a spinning pattern costs one transform a step.
// Dynamic bodies are single Bullet rigid bodies (bullet_bodies.cpp).
//
// Far bodies. A falling body below the reach line, a trigger pattern far from
// everything it could meet and a flying trigger body likewise clear leave
// Bullet for as long as that holds (bullet_far_bodies.cpp).
//
// Why all this is exact. None of it changes a flight or a contact: grouping
// keeps each collider's shape and world placement, and the far-body rules
// only take out of Bullet what could not touch anything in the step, stepping
// it with Bullet's own arithmetic. The physics tests compare each mechanism
// switched on and off; the golden trace holds the game to it. Every backend
// file is built without fused multiply-adds, so that arithmetic rounds as the
// library's own does.
//
// Layers. Every Bullet object goes in with an explicit filter: its layer's
// bit as its group and the layers that layer meets (PhysicsWorld::LayerMask)
// as its mask, so Bullet pairs two objects only when each one's layer meets
// the other's. Left to Bullet, kinematic bodies would land in its static
// group, which never meets another kinematic one.
//
// Contacts. After each step the manifolds are read (points within
// kTouchTolerance only), each point is traced to its two colliders through the
// compound child index, and pairs that began this step are dispatched in a
// stable order, outside Bullet.
//
// Index: [Service] [Call-ins] [Entities] [Step] [Contacts]
#include "platform/bullet/bullet_physics.h"

// The hooks that combine two surfaces' restitution and friction.
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <vector>

#include "platform/bullet/bullet_backend.h"
#include "platform/scene_object.h"

namespace platform {
namespace bullet {
namespace {

// A manifold point farther apart than this (metres) is not a touch: Bullet keeps
// points up to its breaking threshold (about 0.02) before objects really meet.
constexpr float kTouchTolerance = 1e-3f;

// Bullet's pools for contact manifolds and pair algorithms are laid out and
// touched in full when the world is made; beyond them it takes memory from the
// heap. A few hundred are plenty here (the character and the ball against the
// patterns and the ending), and the defaults of 4096 cost start-up time.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

uint64_t PairKey(const Member& a, const Member& b) {
  const uint32_t lo = std::min(a.serial, b.serial), hi = std::max(a.serial, b.serial);
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

}  // namespace

// [Service] --------------------------------------------------------------------------

BulletPhysics::BulletPhysics(World& world, const PhysicsSettings& settings)
    : world_(world),
      settings_(settings),
      config_(PoolSizes()),
      dispatcher_(&config_),
      dynamics_(&dispatcher_, &broadphase_, &solver_, &config_) {
  dynamics_.setGravity(btVector3(0, kGravity, 0));
  // Pairs are looked for once a step, tree against tree, rather than each
  // time a box moves: forty blocks flying off a wall each move every step,
  // and the step's own pair search runs before any pair is used.
  broadphase_.m_deferedcollide = true;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  gCalculateCombinedFrictionCallback = &AverageFriction;
  // Room for a fever's worth of flying blocks, so steps do not grow lists.
  constexpr size_t kContactRoom = 4096;
  touches_.reserve(kContactRoom);
  overlapping_.reserve(kContactRoom);
  overlapScratch_.reserve(kContactRoom);
  begunScratch_.reserve(256);
  dirtyEntities_.reserve(1024);
  spareMembers_.reserve(1024);
  spareEntities_.reserve(1024);
  refreshScratch_.reserve(1024);
  movedScratch_.reserve(256);
  reachScratch_.reserve(4096);
  dynamicList_.reserve(4096);
  coastList_.reserve(4096);
  outOfReachList_.reserve(4096);
}

BulletPhysics::~BulletPhysics() {
  // Bullet objects leave the world before their shapes go.
  for (auto& [key, g] : groups_) {
    if (g->inWorld) dynamics_.removeRigidBody(g->object.get());
  }
  for (auto& [obj, e] : entities_) {
    if (e->rigid && e->InBullet()) dynamics_.removeRigidBody(e->rigid.get());
  }
}

size_t BulletPhysics::ColliderCount() const {
  size_t n = 0;
  for (const Group* g : activeGroups_) n += g->inWorld || g->asleep ? g->parts.size() : 0;
  for (const Entity* e : dynamicList_) n += e->parts.size();
  for (const Entity* e : coastList_) n += e->parts.size();
  return n;
}

// [Call-ins] -------------------------------------------------------------------------
// Showing and hiding may wait in the held calls (bullet_held_calls.cpp);
// every other call carries those out first, so the backend meets each call
// in the order it came.

void BulletPhysics::ColliderEnabled(Collider& c) {
  if (CanHold(c.Object())) return Hold(CallIn::kColliderEnabled, c);
  Flush();
  EnableCollider(c);
}

void BulletPhysics::ColliderDisabled(Collider& c) {
  if (HoldHiding(CallIn::kColliderDisabled, c)) return;
  Flush();
  DisableCollider(c);
}

void BulletPhysics::BodyEnabled(Rigidbody& b) {
  if (CanHold(b.Object())) return Hold(CallIn::kBodyEnabled, b);
  Flush();
  EnableBody(b);
}

void BulletPhysics::BodyDisabled(Rigidbody& b) {
  if (HoldHiding(CallIn::kBodyDisabled, b)) return;
  Flush();
  DisableBody(b);
}

void BulletPhysics::EnableCollider(Collider& c) {
  Entity& e = EntityOf(c.Object());
  std::unique_ptr<Member> owned;
  if (spareMembers_.empty()) {
    owned = std::make_unique<Member>();
  } else {
    owned = std::move(spareMembers_.back());
    spareMembers_.pop_back();
    *owned = Member{};
  }
  Member* m = owned.get();
  m->collider = &c;
  m->entity = &e;
  m->serial = ++serials_;
  members_[&c] = std::move(owned);
  e.members.push_back(m);
  MarkDirty(e);
}

void BulletPhysics::DisableCollider(Collider& c) {
  auto it = members_.find(&c);
  if (it == members_.end()) return;
  Member* m = it->second.get();
  Entity& e = *m->entity;
  // Settle pending changes before the member goes, unless nothing of the
  // entity reached Bullet yet (a pooled copy shown and hidden at once).
  if (m->group || e.rigid) Refresh(e);
  LeaveGroup(*m);
  e.members.erase(std::find(e.members.begin(), e.members.end(), m));
  if (e.rigid) RebuildDynamic(e);
  ForgetPairs(m->serial);
  m->shape.reset();
  spareMembers_.push_back(std::move(it->second));
  members_.erase(it);
  DropIfUnused(e);
}

void BulletPhysics::ColliderChanged(Collider& c) {
  Flush();
  auto it = members_.find(&c);
  if (it == members_.end()) return;
  Member& m = *it->second;
  Entity& e = *m.entity;
  Refresh(e);
  if (e.rigid) {
    RebuildDynamic(e, &m);
    return;
  }
  LeaveGroup(m);
  m.shape.reset();
  MarkDirty(e);
}

void BulletPhysics::EnableBody(Rigidbody& b) {
  Entity& e = EntityOf(b.Object());
  e.body = &b;
  MarkDirty(e);
}

void BulletPhysics::DisableBody(Rigidbody& b) {
  auto it = entities_.find(&b.Object());
  if (it == entities_.end()) return;
  Entity& e = *it->second;
  const bool wasInBullet = e.rigid != nullptr;
  RemoveDynamic(e);
  e.body = nullptr;
  MarkDirty(e);
  if (wasInBullet) Refresh(e);
  DropIfUnused(e);
}

void BulletPhysics::BodyChanged(Rigidbody& b) {
  Flush();
  auto it = entities_.find(&b.Object());
  if (it == entities_.end()) return;
  Entity& e = *it->second;
  MarkDirty(e);
  if (e.rigid) {
    RebuildDynamic(e);
  } else {
    Refresh(e);
  }
}

bool BulletPhysics::Simulates(const Rigidbody& b) {
  // A kinematic body is never simulated, held calls or not: the answer every
  // pooled block asks for as it is shown and hidden needs nothing settled.
  if (b.IsKinematic()) return false;
  Flush();
  auto it = entities_.find(&b.Object());
  return it != entities_.end() && it->second->body == &b && !b.IsKinematic();
}

Vec3 BulletPhysics::Velocity(const Rigidbody& b) {
  btRigidBody* r = RigidOf(b);
  return r ? FromBt(r->getLinearVelocity()) : Vec3(0);
}
void BulletPhysics::SetVelocity(Rigidbody& b, const Vec3& v) {
  if (btRigidBody* r = RigidOf(b)) r->setLinearVelocity(ToBt(v));
}
Vec3 BulletPhysics::AngularVelocity(const Rigidbody& b) {
  btRigidBody* r = RigidOf(b);
  return r ? FromBt(r->getAngularVelocity()) : Vec3(0);
}
void BulletPhysics::SetAngularVelocity(Rigidbody& b, const Vec3& w) {
  if (btRigidBody* r = RigidOf(b)) r->setAngularVelocity(ToBt(w));
}
void BulletPhysics::ApplyAngularImpulse(Rigidbody& b, const Vec3& impulse) {
  if (btRigidBody* r = RigidOf(b)) r->applyTorqueImpulse(ToBt(impulse));
}
void BulletPhysics::ApplyTorque(Rigidbody& b, const Vec3& torque) {
  if (btRigidBody* r = RigidOf(b)) r->applyTorque(ToBt(torque));
}

// [Entities] -------------------------------------------------------------------------

Entity& BulletPhysics::EntityOf(SceneObject& o) {
  auto& slot = entities_[&o];
  if (!slot) {
    if (spareEntities_.empty()) {
      slot = std::make_unique<Entity>();
    } else {
      slot = std::move(spareEntities_.back());
      spareEntities_.pop_back();
    }
    slot->object = &o;
    // Room for its colliders when it turns dynamic, so a wall bursting in
    // play does not reach for the heap.
    slot->parts.reserve(2);
  }
  return *slot;
}

void BulletPhysics::MarkDirty(Entity& e) {
  e.dirty = true;
  if (e.queued) return;
  e.queued = true;
  e.queueSlot = dirtyEntities_.size();
  dirtyEntities_.push_back(&e);
}

void BulletPhysics::DropIfUnused(Entity& e) {
  if (e.body || !e.members.empty()) return;
  if (e.queued) {
    // Swap the last one in; the refresh order of the others does not matter.
    Entity* last = dirtyEntities_.back();
    dirtyEntities_[e.queueSlot] = last;
    last->queueSlot = e.queueSlot;
    dirtyEntities_.pop_back();
  }
  auto it = entities_.find(e.object);
  it->second->Recycle();
  spareEntities_.push_back(std::move(it->second));
  entities_.erase(it);
}

void BulletPhysics::Refresh(Entity& e) {
  if (!e.dirty) return;
  e.dirty = false;
  if (e.Dynamic()) {
    for (Member* m : e.members) LeaveGroup(*m);
    if (!e.rigid) {
      BuildDynamic(e);
    } else if (e.parts != e.members) {
      RebuildDynamic(e);
    }
  } else {
    RemoveDynamic(e);
    for (Member* m : e.members) {
      if (!m->group) JoinGroup(*m);
    }
  }
}

void BulletPhysics::RefreshAll() {
  // Refreshing never dirties another entity, so one pass settles everything.
  std::vector<Entity*>& batch = refreshScratch_;
  batch.clear();
  batch.swap(dirtyEntities_);
  for (Entity* e : batch) {
    e->queued = false;
    Refresh(*e);
  }
}

// [Step] -----------------------------------------------------------------------------

void BulletPhysics::Simulate(double stepSeconds) {
  Flush();
  RefreshAll();
  FollowKinematic();
  FollowTeleports();
  const btScalar dt = static_cast<btScalar>(stepSeconds);
  if (settings_.coastFarBodies || settings_.sleepFarGroups) {
    GatherReach(dt);
    if (settings_.coastFarBodies) CoastFarBodies();
    if (settings_.sleepFarGroups) SleepFarGroups();
  }
  for (Entity* e : coastList_) CoastBefore(*e->rigid, dt);
  if (dynamicList_.empty()) {
    // Nothing flies (most of a run: blocks only fly for half a second after a
    // burst). Integration and the solver would only work through the bodies
    // that follow their transforms, so only the collision half of a step is
    // run. Solid groups still take their velocity from this step's move, as
    // Bullet would, since a body that starts flying next step may land on one.
    for (Group* g : activeGroups_) {
      if (g->inWorld && !g->trigger) g->object->saveKinematicState(dt);
    }
    btDispatcherInfo& info = dynamics_.getDispatchInfo();
    info.m_timeStep = dt;
    info.m_stepCount = 0;
    dynamics_.performDiscreteCollisionDetection();
  } else {
    dynamics_.stepSimulation(dt, 0);
  }
  for (Entity* e : coastList_) CoastAfter(*e->rigid, dt);
  WriteBack();
  CarryOutOfReach(dt);
  RetireOutOfReach();
  CollectContacts();
}

// [Contacts] -------------------------------------------------------------------------

void BulletPhysics::ForgetPairs(uint32_t serial) {
  overlapping_.erase(std::remove_if(overlapping_.begin(), overlapping_.end(),
                                    [serial](uint64_t k) {
                                      return static_cast<uint32_t>(k >> 32) == serial ||
                                             static_cast<uint32_t>(k) == serial;
                                    }),
                     overlapping_.end());
}

void BulletPhysics::CollectContacts() {
  touches_.clear();
  const int manifolds = dispatcher_.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const auto* ca = static_cast<const Carrier*>(m->getBody0()->getUserPointer());
    const auto* cb = static_cast<const Carrier*>(m->getBody1()->getUserPointer());
    if (!ca || !cb) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kTouchTolerance) continue;
      Member* a = ca->PartAt(p.m_index0);
      Member* b = cb->PartAt(p.m_index1);
      if (!a || !b || a->entity == b->entity) continue;
      if (!a->collider->IsTrigger() && !b->collider->IsTrigger()) continue;
      if (!a->entity->body && !b->entity->body) continue;
      if (a->serial > b->serial) std::swap(a, b);
      touches_.push_back({PairKey(*a, *b), a, b});
    }
  }
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  touches_.erase(std::unique(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                 touches_.end());

  // Pairs new since the last step are reported; the set is replaced before
  // dispatching, since call-ins may hide objects and so forget pairs.
  // Both lists are members and swap places, so a step allocates nothing.
  std::vector<std::pair<SceneObject*, SceneObject*>>& begun = begunScratch_;
  std::vector<uint64_t>& now = overlapScratch_;
  begun.clear();
  now.clear();
  for (const Touch& t : touches_) {
    now.push_back(t.key);
    if (!std::binary_search(overlapping_.begin(), overlapping_.end(), t.key))
      begun.emplace_back(&t.a->collider->Object(), &t.b->collider->Object());
  }
  overlapping_.swap(now);
  for (size_t i = 0; i < begun.size(); ++i) world_.DispatchTriggerContact(*begun[i].first, *begun[i].second);
}

}  // namespace bullet

std::unique_ptr<PhysicsWorld> MakeBulletPhysics(World& world, const PhysicsSettings& settings) {
  return std::make_unique<bullet::BulletPhysics>(world, settings);
}

PhysicsWorld& InstallPhysics(World& world, const PhysicsSettings& settings) {
  PhysicsWorld& physics = world.AddService(MakeBulletPhysics(world, settings));
  world.SetPhysics(&physics);
  return physics;
}

}  // namespace platform
