#pragma once
// What the Bullet backend keeps for each collider, each grouped shape and
// each object with physics components, shared by its source files
// (bullet_physics.cpp and the files it names). Nothing outside the backend
// includes this.
//
// A Carrier owns one Bullet object: a Group (kinematic and static colliders
// sharing a moving ancestor, one compound shape) or an Entity's dynamic body.
// Compound child i of a carrier's shape is always parts[i], which is how a
// contact point finds its collider again.
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/physics.h"

namespace platform {

class SceneObject;

namespace bullet {

constexpr float kGravity = -9.81f;

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// The collider's shape at the object's world scale (bullet_shapes.cpp).
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vec3& scale);
// Whether a compound child's placement is no placement at all, so the child's
// shape can stand for the carrier's without a compound around it.
bool IsIdentity(const btTransform& t);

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

// One enabled collider.
struct Member {
  Collider* collider = nullptr;
  Entity* entity = nullptr;
  // Gives pairs of members a stable order and key (see CollectContacts).
  uint32_t serial = 0;
  struct Group* group = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  Vec3 shapeScale{0, 0, 0};
  // The LocalVersions along the chain up to the group's anchor when laid.
  uint64_t chainVersion = 0;
  // Its place in the carrier's frame.
  btTransform child = btTransform::getIdentity();
};

// The kinematic or static colliders of one moving ancestor (the anchor), of
// one trigger flag and one layer, as one kinematic Bullet object.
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

// One scene object with physics components; a Bullet body of its own while
// its Rigidbody is dynamic.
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
  // Out of reach and coasting bodies have left the collision world.
  bool InBullet() const { return !outOfReach && !coasting; }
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

// Objects by address, hashed as cheaply as the address allows: the page's
// standard library mixes every bit of a pointer, which showed where each of
// 33,600 pooled blocks is looked up once at the switch to the game.
struct AddressHash {
  size_t operator()(const void* p) const { return static_cast<size_t>(reinterpret_cast<uintptr_t>(p) >> 4); }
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

}  // namespace bullet
}  // namespace platform
