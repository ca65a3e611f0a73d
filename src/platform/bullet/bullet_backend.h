#pragma once
// The Bullet backend's service class, declared once for the files that define
// it, each around one mechanism:
//   bullet_physics.cpp    the service: component call-ins, the step, contacts
//   bullet_groups.cpp     kinematic colliders grouped by their moving ancestor,
//                         and a trigger group's shape edited in place
//   bullet_bodies.cpp     dynamic bodies: building, rebuilding, teleports,
//                         writing poses back
//   bullet_far_bodies.cpp bodies and groups far from everything they could
//                         meet: out of reach, coasting, sleeping
//   bullet_shapes.cpp     collider shapes as Bullet shapes
//   bullet_held_calls.cpp colliders and bodies shown and hidden again before
//                         the physics world is next used
// Nothing outside the backend includes this; bullet_physics.h is its way in.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/bullet/bullet_parts.h"
#include "platform/physics.h"

namespace platform::bullet {

class BulletPhysics final : public PhysicsWorld {
 public:
  BulletPhysics(World& world, const PhysicsSettings& settings);
  ~BulletPhysics() override;

  void ColliderEnabled(Collider& c) override;
  void ColliderDisabled(Collider& c) override;
  void ColliderChanged(Collider& c) override;
  void BodyEnabled(Rigidbody& b) override;
  void BodyDisabled(Rigidbody& b) override;
  void BodyChanged(Rigidbody& b) override;

  bool Simulates(const Rigidbody& b) override;
  Vec3 Velocity(const Rigidbody& b) override;
  void SetVelocity(Rigidbody& b, const Vec3& v) override;
  Vec3 AngularVelocity(const Rigidbody& b) override;
  void SetAngularVelocity(Rigidbody& b, const Vec3& w) override;
  void ApplyAngularImpulse(Rigidbody& b, const Vec3& impulse) override;
  void ApplyTorque(Rigidbody& b, const Vec3& torque) override;

  size_t ColliderCount() const override;
  size_t CoastingBodyCount() const override { return coastList_.size(); }
  size_t ColliderGroupCount() const override { return groups_.size(); }
  size_t HeldCallCount() const override { return held_.size(); }

  void Simulate(double stepSeconds) override;

 private:
  // --- Call-ins held back (bullet_held_calls.cpp) --------------------------------
  enum class CallIn : uint8_t { kBodyEnabled, kBodyDisabled, kColliderEnabled, kColliderDisabled };
  // Whether a component of `o` being shown can wait in the held calls.
  bool CanHold(const SceneObject& o) const;
  void Hold(CallIn call, Component& c);
  // True when `c` was shown within the held calls; its hiding then waits too.
  bool HoldHiding(CallIn call, Component& c);
  // Carries out the held calls in the order they came, before anything else.
  void Flush();

  // --- What the call-ins do (bullet_physics.cpp) ---------------------------------
  void EnableCollider(Collider& c);
  void DisableCollider(Collider& c);
  void EnableBody(Rigidbody& b);
  void DisableBody(Rigidbody& b);

  // --- Entities (bullet_physics.cpp) ---------------------------------------------
  Entity& EntityOf(SceneObject& o);
  void MarkDirty(Entity& e);
  void DropIfUnused(Entity& e);
  // Brings an entity's Bullet side in line with its components.
  void Refresh(Entity& e);
  void RefreshAll();

  // --- Contacts (bullet_physics.cpp) ---------------------------------------------
  void ForgetPairs(uint32_t serial);
  void CollectContacts();

  // --- Groups (bullet_groups.cpp) ------------------------------------------------
  void JoinGroup(Member& m);
  void LeaveGroup(Member& m);
  static bool EditableInPlace(const Group& g);
  void MarkGroupDirty(Group& g);
  void RebuildGroup(Group& g);
  Group& AddGroup(const GroupKey& key, SceneObject* anchor);
  void RetireGroup(Group& g);
  void LayMember(Member& m, const SceneObject* anchor, const Vec3& anchorPos, const Quat& anchorRotInv) const;
  void SettleInPlace(Group& g);
  btTransform AnchorPose(const Group& g) const;
  uint64_t ChainVersion(const Member& m, const SceneObject* anchor) const;
  // Finds layout changes inside the shown groups, then moves every group to its
  // anchor's current pose.
  void FollowKinematic();

  // --- Dynamic bodies (bullet_bodies.cpp) ----------------------------------------
  // The body's Bullet object, once the entity's pending changes are settled
  // (a body just shown is built here); null unless it is dynamic.
  btRigidBody* RigidOf(const Rigidbody& b);
  void BuildDynamic(Entity& e);
  void RebuildDynamic(Entity& e, Member* reshaped = nullptr);
  void RemoveDynamic(Entity& e);
  std::vector<Entity*>& ListOf(const Entity& e);
  static void Move(std::vector<Entity*>& from, std::vector<Entity*>& to, Entity& e);
  static void Unlist(std::vector<Entity*>& list, Entity& e);
  void FollowTeleports();
  void WriteBack();

  // --- Far bodies and groups (bullet_far_bodies.cpp) -----------------------------
  void RetireOutOfReach();
  void CarryOutOfReach(btScalar dt);
  static void CoastBefore(btRigidBody& r, btScalar dt);
  static void CoastAfter(btRigidBody& r, btScalar dt);
  void GatherReach(btScalar dt);
  void CoastFarBodies();
  void SleepFarGroups();

  World& world_;
  PhysicsSettings settings_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld dynamics_;

  std::unordered_map<const Collider*, std::unique_ptr<Member>> members_;
  std::unordered_map<const SceneObject*, std::unique_ptr<Entity>, AddressHash> entities_;
  std::unordered_map<GroupKey, std::unique_ptr<Group>, GroupKeyHash> groups_;
  // Groups whose last collider went, with their Bullet body, kept for the
  // next ones. A group is keyed by its moving ancestor, and every block
  // thrown off its wall becomes an ancestor of its own for a while: kept in
  // the map, each of those stayed for good, a slow climb through a long run.
  std::vector<decltype(groups_)::node_type> spareGroups_;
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
  // Call-ins of components of objects with no entity yet, held until the
  // first call that is not one of them (bullet_held_calls.cpp). `shown` marks
  // a showing whose component is still shown within the held calls.
  struct HeldCall {
    CallIn call;
    bool shown;
    Component* component;
  };
  std::vector<HeldCall> held_;
  size_t heldShown_ = 0;
  // Where the last hiding found its showing: hidings mostly come in the
  // order of their showings.
  size_t heldCursor_ = 0;
  // Sorted keys of the trigger pairs that overlapped after the last step.
  std::vector<uint64_t> overlapping_;
  struct Touch {
    uint64_t key;
    Member* a;
    Member* b;
  };
  std::vector<Touch> touches_;
};

}  // namespace platform::bullet
