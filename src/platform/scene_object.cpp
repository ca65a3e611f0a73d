/*
 * Keeps an object's place in the tree, its active state and its transform, and tells the world
 * when components switch on or off. Transform setters store local values and end in
 * MarkTransformDirty, which raises the change counters and flags the subtree. World matrices are
 * rebuilt only when a reader reaches UpdateWorldCache. World-space setters convert through the
 * parent's cached Inverse, so only local values are authoritative. Activation runs down the tree
 * from UpdateActiveInHierarchy, after both SetActive and SetParent.
 */
#include "platform/scene_object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/world.h"

namespace platform {

SceneObject::SceneObject(World& world, std::string_view name) : world_(&world), name_(name) {}

SceneObject::~SceneObject() = default;

// --- Active state ---------------------------------------------------------------

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  // A root counts as having an active parent. Under a hidden parent only activeSelf_ changes here,
  // and no call-in runs until that parent shows.
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  // An object under construction stays inactive whatever its flags say, so its components get no
  // activation yet. An unchanged result ends the walk, because the children depend on this value
  // alone.
  const bool now = parentActive && activeSelf_ && !underConstruction_ && !destroyed_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Call-ins may change the hierarchy again; stop as soon as this object's
  // state is no longer the one being propagated, the nested call has done the rest.
  for (size_t i = 0; i < components_.size(); ++i) {
    // Looked up by index on each pass, since a call-in may add components and move the vector's
    // storage.
    Component& c = *components_[i];
    if (now) {
      world_->ComponentActivated(c);
    } else {
      world_->ComponentDeactivated(c);
    }
    if (activeInHierarchy_ != now) return;
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    children_[i]->UpdateActiveInHierarchy(now);
    if (activeInHierarchy_ != now) return;
  }
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c, uint32_t callIns, const void* typeKey) {
  c->object_ = this;
  c->typeKey_ = typeKey;
  c->world_ = world_;
  c->callIns_ = callIns;
  if (components_.empty()) components_.reserve(4);
  components_.push_back(std::move(c));
  // Taken from the vector because `c` is empty after the move. The back-pointers are set before
  // the world hears of the component, so they are valid in whatever it runs.
  Component& added = *components_.back();
  world_->ComponentAttached(added);
}

// --- Hierarchy ------------------------------------------------------------------

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  Vec3 worldPos{}, worldScale{};
  Quat worldRot{};
  // Read before any link changes, while the old chain still gives the placement to preserve.
  if (keepWorld) {
    worldPos = Position();
    worldRot = Rotation();
    worldScale = LossyScale();
  }
  if (parent_) {
    // Counts the departure for the old ancestors while parent_ still leads to them.
    // MarkTransformDirty below counts the arrival for the new ones.
    MarkAncestorsChanged();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  if (!parent_) world_->RemoveRoot(*this);
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    world_->AddRoot(*this);
  }
  if (keepWorld) {
    if (parent_) {
      const Vec3 ps = parent_->LossyScale();
      // A world scale of 3 under a parent scale of 2 becomes 1.5 locally. An axis the parent
      // flattens to 0 gets 0 instead of a division by zero.
      localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
      const WorldInverse& inverse = parent_->Inverse();
      localRotation_ = inverse.inverseRotation * worldRot;
      localPosition_ = Vec3(inverse.worldToLocal * Vec4(worldPos, 1));
    } else {
      localScale_ = worldScale;
      localRotation_ = worldRot;
      localPosition_ = worldPos;
    }
  }
  MarkTransformDirty();
  // Comes last, so call-ins see the new parent and placement. Moving under a hidden parent
  // deactivates the subtree, and moving out can activate it.
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Each child's whole subtree is searched before its next sibling, so a match deep under the first
// child wins over a second child of that name.
SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (SceneObject* child : children_) {
    if (child->name_ == name) return child;
    if (SceneObject* found = child->FindChild(name)) return found;
  }
  return nullptr;
}

// --- Transform --------------------------------------------------------------------

void SceneObject::MarkTransformDirty() {
  // Makes localMatrix_ stale, which a move of an ancestor does not.
  ++localVersion_;
  MarkAncestorsChanged();
  MarkWorldDirty();
}

void SceneObject::MarkAncestorsChanged() {
  for (SceneObject* p = parent_; p; p = p->parent_) ++p->descendantsVersion_;
}

void SceneObject::MarkWorldDirty() {
  // Raised before the early return, so a second move between reads still counts. With a parent at
  // 5 and a clean child at 3, the child's TransformVersion goes from 8 to 10 on the parent's first
  // move (6 + 4), then to 11 on the next (7 + 4).
  ++version_;
  // A dirty object's descendants are dirty already.
  if (worldDirty_) return;
  worldDirty_ = true;
  for (SceneObject* child : children_) child->MarkWorldDirty();
}

void SceneObject::UpdateWorldCache() const {
  if (!worldDirty_) return;
  if (localMatrixVersion_ != localVersion_) {
    // Applied to a point from right to left: scale, then rotation, then translation.
    localMatrix_ = glm::scale(glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_), localScale_);
    localMatrixVersion_ = localVersion_;
  }
  const Mat4& local = localMatrix_;
  if (parent_) {
    // Cleans the chain from the root down. This keeps the rule MarkWorldDirty relies on, that a
    // clean object never has a dirty ancestor.
    parent_->UpdateWorldCache();
    localToWorld_ = parent_->localToWorld_ * local;
    worldRotation_ = parent_->worldRotation_ * localRotation_;
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  worldDirty_ = false;
}

uint64_t SceneObject::TransformVersion() const {
  uint64_t v = version_;
  for (const SceneObject* p = parent_; p; p = p->parent_) v += p->version_;
  return v;
}

void SceneObject::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkTransformDirty();
}

void SceneObject::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkTransformDirty();
}

void SceneObject::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkTransformDirty();
}

const Mat4& SceneObject::LocalToWorld() const {
  UpdateWorldCache();
  return localToWorld_;
}

Vec3 SceneObject::Position() const {
  UpdateWorldCache();
  // The fourth column of the matrix holds the translation.
  return Vec3(localToWorld_[3]);
}

Quat SceneObject::Rotation() const {
  UpdateWorldCache();
  return worldRotation_;
}

Vec3 SceneObject::LossyScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

const SceneObject::WorldInverse& SceneObject::Inverse() const {
  // Must precede the version check, since the inverses are taken from the cached matrix and
  // rotation.
  UpdateWorldCache();
  if (!inverse_) inverse_ = std::make_unique<WorldInverse>();
  // version_ moves on every change that can reach the world placement, so an
  // unchanged version means the same matrix and the same inverse.
  if (inverse_->version != version_) {
    inverse_->worldToLocal = glm::inverse(localToWorld_);
    inverse_->inverseRotation = glm::inverse(worldRotation_);
    inverse_->version = version_;
  }
  return *inverse_;
}

void SceneObject::SetPosition(const Vec3& p) {
  if (parent_) {
    // The 1 in w makes the parent's translation count, as it must for a point.
    localPosition_ = Vec3(parent_->Inverse().worldToLocal * Vec4(p, 1));
  } else {
    localPosition_ = p;
  }
  MarkTransformDirty();
}

void SceneObject::SetRotation(const Quat& q) {
  // World rotation is parent times local, so the parent's inverse on the left leaves the local
  // part.
  localRotation_ = parent_ ? glm::normalize(parent_->Inverse().inverseRotation * q) : glm::normalize(q);
  MarkTransformDirty();
}

void SceneObject::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  if (parent_) {
    const WorldInverse& inverse = parent_->Inverse();
    localPosition_ = Vec3(inverse.worldToLocal * Vec4(p, 1));
    localRotation_ = glm::normalize(inverse.inverseRotation * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  MarkTransformDirty();
}

void SceneObject::RotateLocal(const Vec3& axis, float degrees) {
  // Multiplying on the right turns about the object's own axis; on the left it would be the
  // parent's. SetLocalRotation normalises, so repeated turns don't build up length error.
  SetLocalRotation(localRotation_ * QuatFromAxisAngle(axis, degrees));
}

}  // namespace platform
