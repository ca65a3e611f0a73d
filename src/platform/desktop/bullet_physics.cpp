// Bullet backend of PhysicsWorld (single precision).
//
// Layout. A shown course holds about a thousand kinematic trigger blocks, all
// turning with their pattern every step; one Bullet object per block means a
// thousand transform and broadphase updates a step (measured at 218 us for 400
// blocks). Instead, kinematic and static colliders are grouped by their moving
// ancestor: the ancestor whose parent is a root (for a block: its pattern, the
// child of the course container). A group is one kinematic Bullet object with a
// compound shape whose children sit in the ancestor's rigid frame, so a spinning
// pattern costs one transform a step and the compound's own tree finds the few
// blocks near the character. A group is rebuilt only when its layout changes:
// a member shown, hidden or turned dynamic, a local placement below the ancestor
// edited (LocalVersion along the chain), the ancestor's scale changed or the
// ancestor re-parented; a built trigger group whose members merely leave or
// come back (a wall bursting and being re-armed) edits its compound in place
// instead (see EditableInPlace). Triggers and solids of one ancestor form two
// groups, so triggers never push. Dynamic bodies are single Bullet rigid bodies. Hidden
// patterns have no members at all, so the 700 pooled copies cost nothing.
//
// Limits of that choice: colliders of one group are not tested against each
// other (their placement is fixed by the hierarchy; for blocks of one wall no
// contact between them matters), and a dynamic body mixing trigger and solid
// colliders pushes with all of them.
//
// Out of reach. A dynamic body that falls wholly below the reach line leaves
// Bullet and is carried by CarryOutOfReach alone: a burst wall's blocks cost a
// broadphase move, a solver body and two integrations each a step in Bullet,
// and most of them spend their flight under the water. Likewise a trigger
// pattern more than a metre clear of everything it could meet sleeps out of
// Bullet (SleepFarGroups) and wakes before anything comes that near, and a
// flying trigger body clear of everything it could meet coasts: it leaves
// Bullet and CoastBefore/CoastAfter step it with Bullet's own free-flight
// arithmetic (see CoastFarBodies).
//
// Contacts. After each step the manifolds are read (points within
// kTouchTolerance only), each point is traced to its two colliders through the
// compound child index, and pairs that began this step are dispatched in a
// stable order, outside Bullet.
//
// Index: [Types] [Service] [Members and groups] [Dynamic bodies] [Step]
#include "platform/desktop/bullet_physics.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/scene_object.h"

namespace platform {
namespace {

// A manifold point farther apart than this (metres) is not a touch: Bullet keeps
// points up to its breaking threshold (about 0.02) before objects really meet.
constexpr float kTouchTolerance = 1e-3f;
constexpr float kGravity = -9.81f;
// Every simulated object meets every other; without explicit values kinematic
// bodies land in the static group, which never meets another kinematic one.

btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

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

// The moving ancestor of `o`: the ancestor whose parent is a root, or `o`
// itself when it is a root or a root's child.
SceneObject* AnchorOf(SceneObject* o) {
  while (o->Parent() && o->Parent()->Parent()) o = o->Parent();
  return o;
}

// [Types] ---------------------------------------------------------------------------

struct Entity;
struct Member;

// Something that owns one Bullet object: a group or a dynamic body. Compound
// child i of its shape is parts[i].
struct Carrier {
  std::vector<Member*> parts;
  bool compound = false;
  Member* PartAt(int index) const {
    if (!compound) return parts.empty() ? nullptr : parts[0];
    return index >= 0 && index < static_cast<int>(parts.size()) ? parts[index] : nullptr;
  }
};

struct Member {
  Collider* collider = nullptr;
  Entity* entity = nullptr;
  uint32_t serial = 0;
  struct Group* group = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  Vec3 shapeScale{0, 0, 0};
  uint64_t chainVersion = 0;
  btTransform child = btTransform::getIdentity();
};

struct Group : Carrier {
  SceneObject* anchor = nullptr;
  bool trigger = false;
  int layer = 0;
  bool dirty = true;
  bool inWorld = false;
  // Out of the collision world for now because nothing it could meet is near
  // (see SleepFarGroups); its colliders still count as simulated.
  bool asleep = false;
  size_t activeSlot = SIZE_MAX;
  Vec3 anchorScale{1, 1, 1};
  // The anchor's DescendantsLocalVersion when the members' chains were last
  // found unchanged; while it holds, no member needs looking at.
  uint64_t checkedLayout = 0;
  // Members that joined a built trigger group since the last step; the next
  // step lays them into its compound (see EditableInPlace).
  std::vector<Member*> joining;
  // A child left the compound: its box is worked out again before the step.
  bool boxStale = false;
  std::unique_ptr<btCompoundShape> compoundShape;
  std::unique_ptr<btRigidBody> object;
};

struct Entity : Carrier {
  SceneObject* object = nullptr;
  Rigidbody* body = nullptr;          // the enabled Rigidbody, if any
  std::vector<Member*> members;       // enabled colliders of the object
  bool dirty = true;
  bool queued = false;  // in the service's list of entities to refresh
  size_t queueSlot = 0;  // where, so that leaving the list costs nothing
  // While dynamic:
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btCollisionShape> ownShape;  // compound or placeholder
  uint64_t writtenVersion = 0;
  size_t dynamicSlot = SIZE_MAX;
  // Out of reach: out of Bullet, moved by CarryOutOfReach; dynamicSlot is then
  // its place in the list of such bodies.
  bool outOfReach = false;
  // Coasting: out of Bullet, far from anything it could meet, stepped by
  // CoastBefore/CoastAfter; dynamicSlot is its place in the coasting list.
  bool coasting = false;
  // Its collision filter, kept for putting it back into Bullet.
  int filterGroup = 0;
  int filterMask = 0;
  // How far its shape reaches from its centre of mass (for CoastFarBodies).
  float reach = 0;
  bool Dynamic() const { return body && !body->IsKinematic(); }
  // Back to a fresh entity for another object, keeping the lists' room.
  void Recycle() {
    parts.clear();
    compound = false;
    object = nullptr;
    body = nullptr;
    members.clear();
    dirty = true;
    queued = false;
    queueSlot = 0;
    rigid.reset();
    ownShape.reset();
    writtenVersion = 0;
    dynamicSlot = SIZE_MAX;
    outOfReach = false;
    coasting = false;
    filterGroup = 0;
    filterMask = 0;
    reach = 0;
  }
};

struct GroupKey {
  const SceneObject* anchor;
  bool trigger;
  int layer;
  bool operator==(const GroupKey&) const = default;
};
struct GroupKeyHash {
  size_t operator()(const GroupKey& k) const {
    return (std::hash<const void*>()(k.anchor) * 2 + k.trigger) * 17 + static_cast<size_t>(k.layer);
  }
};

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  switch (c.GetShape()) {
    case Collider::Shape::Sphere:
      return std::make_unique<btSphereShape>(c.Radius() * std::max({s.x, s.y, s.z}));
    case Collider::Shape::Capsule: {
      const int axis = static_cast<int>(c.CapsuleAxis());
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = c.Radius() * across;
      const float h = std::max(0.0f, c.Height() * along - 2 * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case Collider::Shape::Box:
      break;
  }
  const Vec3 half = c.Size() * s * 0.5f;
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // The margin lies inside the box; keep it smaller than thin boxes.
  const float smallest = std::min({half.x, half.y, half.z});
  box->setMargin(std::min(0.04f, smallest * 0.5f));
  return box;
}

bool IsIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(t.getRotation().w()) - 1) < 1e-6f;
}

// [Service] --------------------------------------------------------------------------

class BulletPhysics final : public PhysicsWorld {
 public:
  BulletPhysics(World& world, const PhysicsSettings& settings)
      : world_(world),
        settings_(settings),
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

  ~BulletPhysics() override {
    // Bullet objects leave the world before their shapes go.
    for (auto& [key, g] : groups_) {
      if (g->inWorld) dynamics_.removeRigidBody(g->object.get());
    }
    for (auto& [obj, e] : entities_) {
      if (e->rigid && InBullet(*e)) dynamics_.removeRigidBody(e->rigid.get());
    }
  }

  void ColliderEnabled(Collider& c) override {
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

  void ColliderDisabled(Collider& c) override {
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

  void ColliderChanged(Collider& c) override {
    auto it = members_.find(&c);
    if (it == members_.end()) return;
    Member& m = *it->second;
    Entity& e = *m.entity;
    Refresh(e);
    if (e.rigid) {
      // The shape is rebuilt only once Bullet has let go of the body.
      const btVector3 v = e.rigid->getLinearVelocity();
      const btVector3 w = e.rigid->getAngularVelocity();
      RemoveDynamic(e);
      m.shape.reset();
      BuildDynamic(e);
      e.rigid->setLinearVelocity(v);
      e.rigid->setAngularVelocity(w);
      return;
    }
    LeaveGroup(m);
    m.shape.reset();
    MarkDirty(e);
  }

  void BodyEnabled(Rigidbody& b) override {
    Entity& e = EntityOf(b.Object());
    e.body = &b;
    MarkDirty(e);
  }

  void BodyDisabled(Rigidbody& b) override {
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

  void BodyChanged(Rigidbody& b) override {
    auto it = entities_.find(&b.Object());
    if (it == entities_.end()) return;
    Entity& e = *it->second;
    if (e.rigid) {
      const btVector3 v = e.rigid->getLinearVelocity();
      const btVector3 w = e.rigid->getAngularVelocity();
      RemoveDynamic(e);
      MarkDirty(e);
      Refresh(e);
      if (e.rigid) {
        e.rigid->setLinearVelocity(v);
        e.rigid->setAngularVelocity(w);
      }
      return;
    }
    MarkDirty(e);
    Refresh(e);
  }

  bool Simulates(const Rigidbody& b) const override {
    auto it = entities_.find(&b.Object());
    return it != entities_.end() && it->second->body == &b && !b.IsKinematic();
  }

  Vec3 Velocity(const Rigidbody& b) const override {
    btRigidBody* r = RigidOf(b);
    return r ? FromBt(r->getLinearVelocity()) : Vec3(0);
  }
  void SetVelocity(Rigidbody& b, const Vec3& v) override {
    if (btRigidBody* r = RigidOf(b)) r->setLinearVelocity(ToBt(v));
  }
  Vec3 AngularVelocity(const Rigidbody& b) const override {
    btRigidBody* r = RigidOf(b);
    return r ? FromBt(r->getAngularVelocity()) : Vec3(0);
  }
  void SetAngularVelocity(Rigidbody& b, const Vec3& w) override {
    if (btRigidBody* r = RigidOf(b)) r->setAngularVelocity(ToBt(w));
  }
  void ApplyAngularImpulse(Rigidbody& b, const Vec3& impulse) override {
    if (btRigidBody* r = RigidOf(b)) r->applyTorqueImpulse(ToBt(impulse));
  }
  void ApplyTorque(Rigidbody& b, const Vec3& torque) override {
    if (btRigidBody* r = RigidOf(b)) r->applyTorque(ToBt(torque));
  }

  size_t ColliderCount() const override {
    size_t n = 0;
    for (const Group* g : activeGroups_) n += g->inWorld || g->asleep ? g->parts.size() : 0;
    for (const Entity* e : dynamicList_) n += e->parts.size();
    for (const Entity* e : coastList_) n += e->parts.size();
    return n;
  }
  size_t CoastingBodyCount() const override { return coastList_.size(); }

  void Simulate(double stepSeconds) override;

 private:
  // [Members and groups] -------------------------------------------------------------
  Entity& EntityOf(SceneObject& o) {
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

  void MarkDirty(Entity& e) {
    e.dirty = true;
    if (e.queued) return;
    e.queued = true;
    e.queueSlot = dirtyEntities_.size();
    dirtyEntities_.push_back(&e);
  }

  void DropIfUnused(Entity& e) {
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

  // Brings an entity's Bullet side in line with its components.
  void Refresh(Entity& e) {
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

  void RefreshAll() {
    // Refreshing never dirties another entity, so one pass settles everything.
    std::vector<Entity*>& batch = refreshScratch_;
    batch.clear();
    batch.swap(dirtyEntities_);
    for (Entity* e : batch) {
      e->queued = false;
      Refresh(*e);
    }
  }

  uint64_t ChainVersion(const Member& m, const SceneObject* anchor) const {
    uint64_t v = 0;
    for (const SceneObject* o = &m.collider->Object(); o && o != anchor; o = o->Parent()) v += o->LocalVersion();
    return v;
  }

  void JoinGroup(Member& m) {
    SceneObject* object = &m.collider->Object();
    SceneObject* anchor = settings_.groupByMovingAncestor ? AnchorOf(object) : object;
    const GroupKey key{anchor, m.collider->IsTrigger(), m.collider->Layer()};
    auto& slot = groups_[key];
    if (!slot) {
      slot = std::make_unique<Group>();
      slot->anchor = anchor;
      slot->trigger = key.trigger;
      slot->layer = key.layer;
      // A wall's worth of blocks coming back, without reaching for the heap in play.
      slot->joining.reserve(16);
    }
    Group& g = *slot;
    m.group = &g;
    if (EditableInPlace(g)) {
      g.joining.push_back(&m);
      return;
    }
    g.parts.push_back(&m);
    MarkGroupDirty(g);
  }

  // A built trigger pattern whose blocks come and go (a wall bursts, its
  // blocks come back half a second later) takes them out of or into its
  // compound where it stands, instead of being laid again from scratch:
  // every other block keeps its child transform and the group its place in
  // the collision world. Triggers only, since nothing pushes off them, and
  // only while at least two children remain, so it stays a compound as a
  // fresh build would make it.
  static bool EditableInPlace(const Group& g) {
    return g.trigger && g.compound && !g.dirty && g.compoundShape && (g.inWorld || g.asleep);
  }

  void LeaveGroup(Member& m) {
    Group* g = m.group;
    if (!g) return;
    m.group = nullptr;
    if (auto it = std::find(g->joining.begin(), g->joining.end(), &m); it != g->joining.end()) {
      g->joining.erase(it);
      return;
    }
    const auto it = std::find(g->parts.begin(), g->parts.end(), &m);
    if (EditableInPlace(*g) && g->parts.size() > 2) {
      // The compound moves its last child into the hole; the parts follow,
      // so child i stays parts[i] for the contacts.
      const auto index = static_cast<size_t>(it - g->parts.begin());
      g->compoundShape->removeChildShapeByIndex(static_cast<int>(index));
      g->parts[index] = g->parts.back();
      g->parts.pop_back();
      g->boxStale = true;
      return;
    }
    g->parts.erase(it);
    g->asleep = false;
    // Out of Bullet at once: the member's shape may go before the next step
    // rebuilds the group's compound.
    if (g->inWorld) {
      dynamics_.removeRigidBody(g->object.get());
      g->inWorld = false;
    }
    MarkGroupDirty(*g);
  }

  void MarkGroupDirty(Group& g) {
    g.dirty = true;
    if (g.activeSlot == SIZE_MAX) {
      g.activeSlot = activeGroups_.size();
      activeGroups_.push_back(&g);
    }
  }

  // Takes the group out of Bullet, re-lays its shape from the members' current
  // placement and puts it back; an empty group waits, out of the world, for
  // its members to come back (a burst wall's blocks after their reset).
  void RebuildGroup(Group& g) {
    g.parts.insert(g.parts.end(), g.joining.begin(), g.joining.end());
    g.joining.clear();
    g.boxStale = false;
    g.dirty = false;
    g.asleep = false;
    if (g.inWorld) {
      dynamics_.removeRigidBody(g.object.get());
      g.inWorld = false;
    }
    if (g.parts.empty()) {
      const size_t slot = g.activeSlot;
      activeGroups_[slot] = activeGroups_.back();
      activeGroups_[slot]->activeSlot = slot;
      activeGroups_.pop_back();
      g.activeSlot = SIZE_MAX;
      return;
    }
    const Vec3 anchorPos = g.anchor->Position();
    const Quat anchorRotInv = glm::inverse(g.anchor->Rotation());
    g.anchorScale = g.anchor->LossyScale();
    g.checkedLayout = g.anchor->DescendantsLocalVersion();
    float bounce = 0, friction = 0;
    for (Member* m : g.parts) {
      LayMember(*m, g.anchor, anchorPos, anchorRotInv);
      bounce = std::max(bounce, m->collider->Bounciness());
      friction = std::max(friction, m->collider->Friction());
    }
    btCollisionShape* shape = nullptr;
    g.compound = !(g.parts.size() == 1 && IsIdentity(g.parts[0]->child));
    if (g.compound) {
      auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(g.parts.size()));
      for (Member* m : g.parts) compound->addChildShape(m->child, m->shape.get());
      shape = compound.get();
      // The old compound may only go once Bullet has let go of it.
      g.compoundShape = std::move(compound);
    } else {
      shape = g.parts[0]->shape.get();
      g.compoundShape.reset();
    }
    if (!g.object) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
      g.object = std::make_unique<btRigidBody>(info);
      g.object->setUserPointer(static_cast<Carrier*>(&g));
      g.object->setActivationState(DISABLE_DEACTIVATION);
    }
    g.object->setCollisionShape(shape);
    int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (g.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    g.object->setCollisionFlags(flags);
    g.object->setRestitution(bounce);
    g.object->setFriction(friction);
    const btTransform pose = AnchorPose(g);
    g.object->setWorldTransform(pose);
    g.object->setInterpolationWorldTransform(pose);
    dynamics_.addRigidBody(g.object.get(), 1 << g.layer, LayerMask(g.layer));
    g.inWorld = true;
  }

  // The member's shape and its place in the anchor's frame, as it stands now.
  void LayMember(Member& m, const SceneObject* anchor, const Vec3& anchorPos, const Quat& anchorRotInv) const {
    SceneObject& o = m.collider->Object();
    const Vec3 scale = o.LossyScale();
    if (!m.shape || scale != m.shapeScale) {
      m.shape = MakeShape(*m.collider, scale);
      m.shapeScale = scale;
    }
    const Vec3 centre = Vec3(o.LocalToWorld() * Vec4(m.collider->Center(), 1));
    m.child = btTransform(ToBt(anchorRotInv * o.Rotation()), ToBt(anchorRotInv * (centre - anchorPos)));
    m.chainVersion = ChainVersion(m, anchor);
  }

  // Brings an in-place edited group's compound up to date before the step.
  void SettleInPlace(Group& g) {
    if (!g.joining.empty()) {
      const Vec3 anchorPos = g.anchor->Position();
      const Quat anchorRotInv = glm::inverse(g.anchor->Rotation());
      for (Member* m : g.joining) {
        LayMember(*m, g.anchor, anchorPos, anchorRotInv);
        g.compoundShape->addChildShape(m->child, m->shape.get());
        g.parts.push_back(m);
      }
      g.joining.clear();
    }
    if (g.boxStale) {
      g.compoundShape->recalculateLocalAabb();
      g.boxStale = false;
    }
  }

  btTransform AnchorPose(const Group& g) const {
    const btTransform anchor(ToBt(g.anchor->Rotation()), ToBt(g.anchor->Position()));
    return g.compound ? anchor : anchor * g.parts[0]->child;
  }

  // Finds layout changes inside the shown groups, then moves every group to its
  // anchor's current pose.
  void FollowKinematic() {
    std::vector<Member*>& moved = movedScratch_;
    moved.clear();
    for (Group* g : activeGroups_) {
      if (g->dirty) continue;
      if (AnchorOf(g->anchor) != g->anchor && settings_.groupByMovingAncestor) {
        moved.insert(moved.end(), g->parts.begin(), g->parts.end());
        continue;
      }
      if (g->anchor->LossyScale() != g->anchorScale) {
        g->dirty = true;
        continue;
      }
      // Walking a thousand blocks' chains every step costs more than the rest
      // of the step; a pattern's layout rarely changes, and when something
      // below it does move it is usually a flying block that left the group.
      const uint64_t layout = g->anchor->DescendantsLocalVersion();
      if (layout == g->checkedLayout) continue;
      const size_t movedBefore = moved.size();
      for (Member* m : g->parts) {
        if (ChainVersion(*m, g->anchor) == m->chainVersion) continue;
        if (settings_.groupByMovingAncestor && AnchorOf(&m->collider->Object()) != g->anchor) {
          moved.push_back(m);
        } else {
          g->dirty = true;
          break;
        }
      }
      if (!g->dirty && moved.size() == movedBefore) g->checkedLayout = layout;
    }
    for (Member* m : moved) {
      LeaveGroup(*m);
      JoinGroup(*m);
    }
    // Rebuilding may delete empty groups from the list; walk it by index.
    for (size_t i = 0; i < activeGroups_.size();) {
      Group* g = activeGroups_[i];
      if (g->dirty) {
        RebuildGroup(*g);
        if (i < activeGroups_.size() && activeGroups_[i] != g) continue;
      } else {
        SettleInPlace(*g);
        g->object->setWorldTransform(AnchorPose(*g));
      }
      ++i;
    }
  }

  // [Dynamic bodies] -------------------------------------------------------------------
  btRigidBody* RigidOf(const Rigidbody& b) const {
    auto it = entities_.find(&b.Object());
    if (it == entities_.end() || it->second->body != &b) return nullptr;
    Entity& e = *it->second;
    const_cast<BulletPhysics*>(this)->Refresh(e);
    return e.rigid.get();
  }

  void BuildDynamic(Entity& e) {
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

  // Rebuilds a dynamic body's shape after its colliders changed, keeping its motion.
  void RebuildDynamic(Entity& e) {
    const btVector3 v = e.rigid->getLinearVelocity();
    const btVector3 w = e.rigid->getAngularVelocity();
    RemoveDynamic(e);
    BuildDynamic(e);
    e.rigid->setLinearVelocity(v);
    e.rigid->setAngularVelocity(w);
  }

  void RemoveDynamic(Entity& e) {
    if (!e.rigid) return;
    if (InBullet(e)) dynamics_.removeRigidBody(e.rigid.get());
    e.rigid.reset();
    e.ownShape.reset();
    e.parts.clear();
    Unlist(ListOf(e), e);
    e.outOfReach = false;
    e.coasting = false;
  }

  static bool InBullet(const Entity& e) { return !e.outOfReach && !e.coasting; }
  std::vector<Entity*>& ListOf(const Entity& e) {
    return e.outOfReach ? outOfReachList_ : e.coasting ? coastList_ : dynamicList_;
  }

  // Moves a dynamic body from one list to the other's end.
  static void Move(std::vector<Entity*>& from, std::vector<Entity*>& to, Entity& e) {
    Unlist(from, e);
    e.dynamicSlot = to.size();
    to.push_back(&e);
  }

  static void Unlist(std::vector<Entity*>& list, Entity& e) {
    const size_t slot = e.dynamicSlot;
    list[slot] = list.back();
    list[slot]->dynamicSlot = slot;
    list.pop_back();
    e.dynamicSlot = SIZE_MAX;
  }

  // Takes falling bodies that are wholly below the reach line out of Bullet
  // (or out of coasting).
  void RetireOutOfReach() {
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
        if (InBullet(e)) dynamics_.removeRigidBody(e.rigid.get());
        Move(*list, outOfReachList_, e);
        e.coasting = false;
        e.outOfReach = true;
      }
    }
  }

  // A coasting body's share of a step, split where Bullet's step splits it
  // for a body in the world: gravity and damping before the collision search,
  // the solver's velocity update and the integration after it. With no
  // contact response the solver has nothing else for it, so this is the whole
  // of what the step does to it, operation for operation. (The step also
  // predicts the pose before the search, for the box of a body in the world;
  // the integration overwrites that prediction, so a coaster skips it.)
  static void CoastBefore(btRigidBody& r, btScalar dt) {
    if (r.isActive()) r.applyGravity();
    r.applyDamping(dt);
  }
  static void CoastAfter(btRigidBody& r, btScalar dt) {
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

  // Moves the bodies out of reach as a step of free flight would: velocity
  // first, then position, turning at a steady spin by the same rule as
  // Bullet's integrator, from where their objects are now, so a moving parent
  // still carries them. Nothing can meet them and they start afresh when
  // re-armed, so this need only look right, not round as Bullet does; it
  // works from the parent's placement and the object's local values rather
  // than the object's own world matrix, which would be rebuilt every step.
  void CarryOutOfReach(btScalar dt) {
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

  // `rotation` after turning at `spin` (radians per second, world axes) for
  // `dt`, clamped to a quarter turn a step as Bullet clamps it.
  static Quat Turned(const Quat& rotation, const Vec3& spin, float dt) {
    const float speed = glm::length(spin);
    if (speed < 1e-6f) return rotation;
    const float angle = std::min(speed * dt, static_cast<float>(ANGULAR_MOTION_THRESHOLD));
    const Vec3 axis = spin / speed;
    const float s = std::sin(angle * 0.5f);
    return glm::normalize(Quat(std::cos(angle * 0.5f), axis.x * s, axis.y * s, axis.z * s) * rotation);
  }

  // Game code moved a dynamic body's object since the last write-back, or its
  // parent moved it (a flying block still hangs under its spinning pattern,
  // so this is every flying block, every step). No box is refreshed here:
  // nothing queries Bullet before the step, and the step refreshes every
  // body's box before it pairs anything (all bodies stay awake), so doing it
  // here as well only paid for a second broadphase move.
  void FollowTeleports() {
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

  void WriteBack() {
    for (const std::vector<Entity*>* list : {&dynamicList_, &coastList_}) {
      for (Entity* e : *list) {
        const btTransform& t = e->rigid->getWorldTransform();
        e->object->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        e->writtenVersion = e->object->TransformVersion();
      }
    }
  }

  // [Step] ------------------------------------------------------------------------------
  static uint64_t PairKey(const Member& a, const Member& b) {
    const uint32_t lo = std::min(a.serial, b.serial), hi = std::max(a.serial, b.serial);
    return (static_cast<uint64_t>(lo) << 32) | hi;
  }

  void ForgetPairs(uint32_t serial) {
    overlapping_.erase(std::remove_if(overlapping_.begin(), overlapping_.end(),
                                      [serial](uint64_t k) {
                                        return static_cast<uint32_t>(k >> 32) == serial ||
                                               static_cast<uint32_t>(k) == serial;
                                      }),
                       overlapping_.end());
  }

  void CollectContacts();
  void GatherReach(btScalar dt);
  void CoastFarBodies();
  void SleepFarGroups();

  World& world_;
  PhysicsSettings settings_;
  btDefaultCollisionConfiguration config_{PoolSizes()};
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld dynamics_;

  std::unordered_map<const Collider*, std::unique_ptr<Member>> members_;
  std::unordered_map<const SceneObject*, std::unique_ptr<Entity>> entities_;
  std::unordered_map<GroupKey, std::unique_ptr<Group>, GroupKeyHash> groups_;
  std::vector<Group*> activeGroups_;
  std::vector<Entity*> dynamicList_;
  std::vector<Entity*> coastList_;
  std::vector<Entity*> outOfReachList_;
  std::vector<Entity*> dirtyEntities_;
  // Members and entities whose colliders went, kept for the next ones: each of
  // the 700 pooled pattern copies enables a wall's worth of blocks and hides
  // them again at once, and allocating afresh for every block showed at start-up.
  std::vector<std::unique_ptr<Member>> spareMembers_;
  std::vector<std::unique_ptr<Entity>> spareEntities_;
  // Scratch lists reused every step.
  std::vector<Entity*> refreshScratch_;
  std::vector<Member*> movedScratch_;
  std::vector<std::pair<SceneObject*, SceneObject*>> begunScratch_;
  std::vector<uint64_t> overlapScratch_;
  // One entry per simulated object each step, for CoastFarBodies and
  // SleepFarGroups.
  struct Reach {
    btVector3 lo, hi;
    int filterGroup;
    int filterMask;
    Group* sleeper;   // null unless the object is a group that may sleep
    Entity* coaster;  // null unless the object is a body that may coast
    // How far a body's box may reach beyond `lo`..`hi` during the step: the
    // collision search also boxes its predicted pose. Zero for groups.
    btScalar grow;
  };
  std::vector<Reach> reachScratch_;
  uint32_t serials_ = 0;
  // Sorted keys of the trigger pairs that overlapped after the last step.
  std::vector<uint64_t> overlapping_;
  struct Touch {
    uint64_t key;
    Member* a;
    Member* b;
  };
  std::vector<Touch> touches_;
};

void BulletPhysics::Simulate(double stepSeconds) {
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

}  // namespace

std::unique_ptr<PhysicsWorld> MakeBulletPhysics(World& world, const PhysicsSettings& settings) {
  return std::make_unique<BulletPhysics>(world, settings);
}

PhysicsWorld& InstallPhysics(World& world, const PhysicsSettings& settings) {
  PhysicsWorld& physics = world.AddService(MakeBulletPhysics(world, settings));
  world.SetPhysics(&physics);
  return physics;
}

}  // namespace platform
