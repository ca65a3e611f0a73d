#pragma once
// Scene objects: a name, a tag, an active flag, an ordered list of children, a
// transform and components. An object is active in the hierarchy when it and all
// its ancestors are; hidden objects get no call-ins, are not drawn and their
// colliders leave the physics world.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class World;

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return name_; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string_view tag) { tag_ = tag; }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // --- Active state -------------------------------------------------------
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Runs creation, enable or disable call-ins of the affected subtree at once.
  void SetActive(bool active);

  // Survives scene switches.
  bool KeepAcrossScenes() const { return keepAcrossScenes_; }
  void SetKeepAcrossScenes(bool keep) { keepAcrossScenes_ = keep; }
  bool IsDestroyed() const { return destroyed_; }

  // --- Hierarchy ----------------------------------------------------------
  SceneObject* Parent() const { return parent_; }
  // Appends to the new parent's children; with keepWorld the world placement
  // stays, otherwise the local values stay. Null makes it a root.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(size_t index) const { return children_.at(index); }
  const std::vector<SceneObject*>& Children() const { return children_; }
  // First descendant (depth first) with this name, or null.
  SceneObject* FindChild(std::string_view name) const;

  // --- Transform ------------------------------------------------------------
  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  void SetLocalScale(const Vec3& s);

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  // Product of the scales along the chain (no shear).
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  // Both at once, as SetPosition then SetRotation would leave them, for one
  // change instead of two (physics writes every flying body back each step).
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  const Mat4& LocalToWorld() const;
  // Turns by `degrees` about `axis` given in the object's own frame.
  void RotateLocal(const Vec3& axis, float degrees);

  // --- Change counters, for backends ----------------------------------------
  // Not for game code: they let a backend (physics) or a cache outside the
  // scene (the autopilot's) tell in one read that a placement is unchanged.
  // They only ever grow: compare one with the value read last time.
  //
  // Bumped by every change of this object's or an ancestor's placement.
  uint64_t TransformVersion() const;
  // Bumped only when this object's own local placement or its parent changes,
  // not when an ancestor moves (physics uses it to keep spinning groups cheap).
  uint64_t LocalVersion() const { return localVersion_; }
  // Bumped whenever the local placement of any object below this one changes,
  // or one joins or leaves the subtree; not by this object's own moves. Lets
  // physics tell in one read that a spinning group's layout is untouched.
  uint64_t DescendantsLocalVersion() const { return descendantsVersion_; }

  // --- Components -----------------------------------------------------------
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeHidden = true) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeHidden = true) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class World;
  SceneObject(World& world, std::string_view name);

  void AttachComponent(std::unique_ptr<Component> c, uint32_t callIns, const void* typeKey);
  void UpdateActiveInHierarchy(bool parentActive);
  void MarkTransformDirty();
  void MarkWorldDirty();
  void MarkAncestorsChanged();
  void UpdateWorldCache() const;
  // The inverses of the world placement, for children placed in world terms.
  struct WorldInverse {
    uint64_t version = UINT64_MAX;  // of version_ when taken
    Mat4 worldToLocal{1.0f};
    Quat inverseRotation{1, 0, 0, 0};
  };
  const WorldInverse& Inverse() const;

  // What showing and hiding read come first, within the object's first two
  // cache lines: the switch to the game shows and hides 34,000 objects that
  // were made seconds before and are no longer in any cache.
  World* world_;
  uint32_t slot_ = 0;  // index in the world's object list
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool keepAcrossScenes_ = false;
  bool destroyed_ = false;
  bool underConstruction_ = false;
  int sceneId_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string name_;
  std::string tag_ = "Untagged";

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};

  // World placement, rebuilt on demand after a change up the chain.
  mutable Mat4 localToWorld_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable bool worldDirty_ = true;
  // The local matrix as of localVersion_ == localMatrixVersion_: a block under
  // a spinning pattern is re-placed every frame, yet its own placement rarely
  // changes, so only the product with its parent needs redoing.
  mutable Mat4 localMatrix_{1.0f};
  mutable uint64_t localMatrixVersion_ = UINT64_MAX;
  mutable uint64_t version_ = 0;
  // Made on first use: only parents of blocks that physics moves in world
  // terms need it, and a flying wall's blocks share their parent's.
  mutable std::unique_ptr<WorldInverse> inverse_;
  uint64_t localVersion_ = 0;
  uint64_t descendantsVersion_ = 0;

};

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  AttachComponent(std::move(owned), Component::CallInsOf<T>(), &ComponentTypeKey<T>::key);
  return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
  // Exact class first (a pointer compare), then anything derived from T.
  for (const auto& c : components_) {
    if (c->typeKey_ == &ComponentTypeKey<T>::key) return static_cast<T*>(c.get());
  }
  if constexpr (std::is_final_v<T>) {
    return nullptr;
  } else {
    for (const auto& c : components_) {
      if (T* t = c->template As<T>()) return t;
    }
    return nullptr;
  }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeHidden) const {
  if (!includeHidden && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (SceneObject* child : children_) {
    if (T* t = child->GetComponentInChildren<T>(includeHidden)) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeHidden) const {
  if (!includeHidden && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (T* t = c->template As<T>()) out.push_back(t);
  }
  for (SceneObject* child : children_) child->GetComponentsInChildren<T>(out, includeHidden);
}

}  // namespace platform
