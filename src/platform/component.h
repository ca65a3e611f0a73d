#pragma once
// Components: the behaviour attached to scene objects, and the call-ins the
// world makes on them. When each call-in runs is written down in world.h.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/routine.h"

namespace platform {

class SceneObject;
class World;
struct PointerEvent;

// Which of the frame-driven call-ins a component class overrides; the world only
// visits those lists, so the many components without per-frame work cost nothing.
enum CallIn : uint32_t {
  kCallInFirstFrame = 1u << 0,
  kCallInFrame = 1u << 1,
  kCallInPhysicsStep = 1u << 2,
  kCallInPointer = 1u << 3,
  kCallInApplication = 1u << 4,
  kCallInTrigger = 1u << 5,
  // Creation, enable and disable call-ins are made only where overridden: the
  // switch to the game shows and hides 134,000 components, most of which do
  // nothing then, and calling each one's empty call-ins showed there.
  kCallInCreate = 1u << 6,
  kCallInEnable = 1u << 7,
  kCallInDisable = 1u << 8,
};

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // --- Call-ins -----------------------------------------------------------
  // Once, when the object is first active in the hierarchy (at once inside the
  // call that makes or shows it).
  virtual void OnCreate() {}
  // Each time the component becomes active and enabled; at once.
  virtual void OnEnable() {}
  // Each time it stops being active and enabled; at once.
  virtual void OnDisable() {}
  // Once, before the component's first frame or physics-step call-in.
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  // After each physics step's simulation is set up; see world.h for the order.
  virtual void OnPhysicsStep() {}
  // Another collider began to overlap one of this object's colliders.
  virtual void OnTriggerContact(SceneObject& /*other*/) {}
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // At the end of the frame in which the component or its object was destroyed.
  virtual void OnDestroy() {}

  // --- Access ---------------------------------------------------------------
  SceneObject& Object() const { return *object_; }
  World& GetWorld() const { return *world_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // --- Routines -------------------------------------------------------------
  RoutineHandle StartRoutine(Routine routine);
  RoutineHandle StartRoutine(std::string_view name, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutine(std::string_view name);

  // Which call-ins class T overrides, found at compile time.
  template <class T>
  static constexpr uint32_t CallInsOf();

  // This component as a T (its own class or a base of it), or null: the
  // answer of dynamic_cast, which compares type names and is slow on large
  // scenes (each of 700 pooled walls asks its blocks for their WallBase).
  // Per component class the step to T is always the same, so it is worked
  // out once per thread and reused.
  template <class T>
  T* As();

 private:
  friend class SceneObject;
  friend class World;

  SceneObject* object_ = nullptr;
  World* world_ = nullptr;
  // Identifies the component's exact class, so a lookup by that class needs
  // no dynamic_cast (which compares type names and is slow on large scenes).
  const void* typeKey_ = nullptr;
  uint32_t callIns_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;            // counted as active and enabled
  bool firstFrameDone_ = false;
  bool destroyed_ = false;
  // Slots in the world's call-in lists, or -1.
  int32_t firstFrameSlot_ = -1;
  int32_t frameSlot_ = -1;
  int32_t physicsSlot_ = -1;
  int32_t pointerSlot_ = -1;
};

// One address per component class.
template <class T>
struct ComponentTypeKey {
  static inline const char key = 0;
};

template <class T>
T* Component::As() {
  constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
  // A handful of component classes per T: a short list beats a map.
  thread_local std::vector<std::pair<const void*, std::ptrdiff_t>> steps;
  std::ptrdiff_t step = kNotA;
  bool known = false;
  for (const auto& [key, s] : steps) {
    if (key == typeKey_) {
      step = s;
      known = true;
      break;
    }
  }
  if (!known) {
    T* t = dynamic_cast<T*>(this);
    if (t) step = reinterpret_cast<char*>(t) - reinterpret_cast<char*>(this);
    // Without a class key there is nothing to remember the answer by.
    if (!typeKey_) return t;
    steps.emplace_back(typeKey_, step);
  }
  return step == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(this) + step);
}

template <class T>
constexpr uint32_t Component::CallInsOf() {
  // A class that does not override a call-in names Component's own member.
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>) m |= kCallInFirstFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) m |= kCallInFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) m |= kCallInPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerDown), void (Component::*)(const PointerEvent&)> ||
                !std::is_same_v<decltype(&T::OnPointerUp), void (Component::*)(const PointerEvent&)>)
    m |= kCallInPointer;
  if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)> ||
                !std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)> ||
                !std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>)
    m |= kCallInApplication;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerContact), void (Component::*)(SceneObject&)>)
    m |= kCallInTrigger;
  if constexpr (!std::is_same_v<decltype(&T::OnCreate), void (Component::*)()>) m |= kCallInCreate;
  if constexpr (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) m |= kCallInEnable;
  if constexpr (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) m |= kCallInDisable;
  return m;
}

}  // namespace platform
