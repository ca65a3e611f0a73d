// Kinematic and static colliders grouped by their moving ancestor, and a
// built trigger group's compound edited in place.
//
// Why groups. A shown course holds about a thousand kinematic trigger blocks,
// all turning with their pattern every step; one Bullet object per block means
// a thousand transform and broadphase updates a step (measured at 218 us for
// 400 blocks). Instead, kinematic and static colliders are grouped by their
// moving ancestor: the ancestor whose parent is a root (for a block: its
// pattern, the child of the course container). A group is one kinematic
// Bullet object with a compound shape whose children sit in the ancestor's
// rigid frame, so a spinning pattern costs one transform a step and the
// compound's own tree finds the few blocks near the character. Triggers and
// solids of one ancestor form two groups, so triggers never push. Hidden
// patterns have no members at all, so the 700 pooled copies cost nothing.
//
// Why it is exact. Each child keeps its collider's shape and its placement
// relative to the anchor, so the compound puts every shape where one object
// per collider would stand, and Bullet meets the same shapes. A group is laid
// again whenever that placement could have changed: a member shown, hidden or
// turned dynamic, a local placement below the ancestor edited (LocalVersion
// along the chain), the ancestor's scale changed or the ancestor re-parented.
// Limits of that choice: colliders of one group are not tested against each
// other (their placement is fixed by the hierarchy; for blocks of one wall no
// contact between them matters), and a dynamic body mixing trigger and solid
// colliders pushes with all of them.
//
// In place. A built trigger group whose members merely leave or come back (a
// wall bursting and being re-armed) takes them out of or into its compound
// where it stands (see EditableInPlace); the compound then holds the very
// children a fresh build would give it, in another order, which no contact
// depends on (contacts are sorted by collider before they are reported).
#include <algorithm>
#include <vector>

#include "platform/bullet/bullet_backend.h"
#include "platform/scene_object.h"

namespace platform::bullet {
namespace {

// The moving ancestor of `o`: the ancestor whose parent is a root, or `o`
// itself when it is a root or a root's child.
SceneObject* AnchorOf(SceneObject* o) {
  while (o->Parent() && o->Parent()->Parent()) o = o->Parent();
  return o;
}

}  // namespace

uint64_t BulletPhysics::ChainVersion(const Member& m, const SceneObject* anchor) const {
  uint64_t v = 0;
  for (const SceneObject* o = &m.collider->Object(); o && o != anchor; o = o->Parent()) v += o->LocalVersion();
  return v;
}

void BulletPhysics::JoinGroup(Member& m) {
  SceneObject* object = &m.collider->Object();
  SceneObject* anchor = settings_.groupByMovingAncestor ? AnchorOf(object) : object;
  const GroupKey key{anchor, m.collider->IsTrigger(), m.collider->Layer()};
  auto found = groups_.find(key);
  Group& g = found != groups_.end() ? *found->second : AddGroup(key, anchor);
  m.group = &g;
  if (EditableInPlace(g)) {
    g.joining.push_back(&m);
    return;
  }
  g.parts.push_back(&m);
  MarkGroupDirty(g);
}

// A group for a new moving ancestor: a kept one when there is one, so that
// neither the group, its map entry nor its body comes from the heap in play.
Group& BulletPhysics::AddGroup(const GroupKey& key, SceneObject* anchor) {
  Group* g = nullptr;
  if (spareGroups_.empty()) {
    auto made = std::make_unique<Group>();
    // A wall's worth of blocks coming back, without reaching for the heap in play.
    made->joining.reserve(16);
    g = groups_.emplace(key, std::move(made)).first->second.get();
  } else {
    auto node = std::move(spareGroups_.back());
    spareGroups_.pop_back();
    node.key() = key;
    g = groups_.insert(std::move(node)).position->second.get();
  }
  g->anchor = anchor;
  g->trigger = key.trigger;
  g->layer = key.layer;
  return *g;
}

// The group's last collider has gone and it is out of the world: its shape
// goes, and it is kept as a fresh group would start, body and all.
void BulletPhysics::RetireGroup(Group& g) {
  auto node = groups_.extract(GroupKey{g.anchor, g.trigger, g.layer});
  g.compoundShape.reset();
  g.compound = false;
  g.boxStale = false;
  g.asleep = false;
  g.dirty = true;
  g.anchorScale = Vec3(1, 1, 1);
  g.checkedLayout = 0;
  g.anchor = nullptr;
  spareGroups_.push_back(std::move(node));
}

// A built trigger pattern whose blocks come and go (a wall bursts, its
// blocks come back half a second later) takes them out of or into its
// compound where it stands, instead of being laid again from scratch:
// every other block keeps its child transform and the group its place in
// the collision world. Triggers only, since nothing pushes off them, and
// only while at least two children remain, so it stays a compound as a
// fresh build would make it.
bool BulletPhysics::EditableInPlace(const Group& g) {
  return g.trigger && g.compound && !g.dirty && g.compoundShape && (g.inWorld || g.asleep);
}

void BulletPhysics::LeaveGroup(Member& m) {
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

void BulletPhysics::MarkGroupDirty(Group& g) {
  g.dirty = true;
  if (g.activeSlot == SIZE_MAX) {
    g.activeSlot = activeGroups_.size();
    activeGroups_.push_back(&g);
  }
}

// Takes the group out of Bullet, re-lays its shape from the members' current
// placement and puts it back; an empty group is retired, its body kept for
// the next group that needs one (a burst wall's blocks after their reset
// find their wall's group so again).
void BulletPhysics::RebuildGroup(Group& g) {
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
    RetireGroup(g);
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
void BulletPhysics::LayMember(Member& m, const SceneObject* anchor, const Vec3& anchorPos,
                              const Quat& anchorRotInv) const {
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
void BulletPhysics::SettleInPlace(Group& g) {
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

btTransform BulletPhysics::AnchorPose(const Group& g) const {
  const btTransform anchor(ToBt(g.anchor->Rotation()), ToBt(g.anchor->Position()));
  return g.compound ? anchor : anchor * g.parts[0]->child;
}

void BulletPhysics::FollowKinematic() {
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

}  // namespace platform::bullet
