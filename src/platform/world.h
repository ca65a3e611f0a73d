#pragma once
// The world: scene objects, clocks, the frame loop, routines, tweens, the
// random generator, preferences, log, trace, input and the platform services.
// Several worlds may live one after another in one process (tests).
//
// THE FRAME, in this order (RunFrame is the only code that runs it):
//  1. Clocks: real time += the frame's real duration;
//     game delta = min(real duration, 1/3 s) x time scale.
//  2. Queued input, application events and service completions (SDK events,
//     HTTP results) are delivered; the preference store retries writes it
//     could not commit before.
//  3. First-frame call-ins of components that need them.
//  4. Physics steps while the accumulated game time holds a step: first-frame
//     call-ins of newcomers, physics-step call-ins, simulation, trigger
//     contacts, then routines waiting for the physics step.
//  5. Frame call-ins.
//  6. Routines waiting for the next frame, for game seconds or for real
//     seconds that are due.
//  7. Tweens advance by the game delta; completion callbacks run here.
//  8. Late work: the camera brain places the real camera.
//  9. Deferred destruction; a step of each scene load's preparation and a
//     scene switch that is due (scene_load.h).
// The application draws the frame after RunFrame returns (or not, headless),
// so drawing sees the world as this order leaves it.
// A frame that begins while a screen cover (screen_cover.h) covers the game
// is a covered frame: its game delta is 0 and after phase 2 it goes straight
// to phase 9, so the game stands still and goes on where it was once the
// cover is gone. Real time still passes, and input, application events and
// service completions (the ad's own events, a reward) are still delivered;
// presses that begin under the cover go to the cover.
// Inside phase 4 the current delta is the physics step length; elsewhere it is
// the frame's game delta. What is made or shown during a phase gets its
// first-frame, frame and physics-step call-ins from the next phase on.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fail.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/scene_load.h"
#include "platform/scene_object.h"
#include "platform/screen_cover.h"
#include "platform/template.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace platform {

// A platform service owned by the world (haptics, audio, physics, HTTP, ...).
// Services outlive every scene object of their world.
class WorldService {
 public:
  virtual ~WorldService() = default;
};

// Work the world calls at a fixed place in the frame.
class FrameHook {
 public:
  virtual ~FrameHook() = default;
  virtual void RunHook() = 0;
};

// The physics simulation of one step: follow kinematic bodies, simulate, write
// dynamic bodies back and report new trigger overlaps through the world.
class PhysicsStepper {
 public:
  virtual ~PhysicsStepper() = default;
  virtual void Simulate(double stepSeconds) = 0;
};

class World {
 public:
  explicit World(uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& Clock() { return time_; }
  const Time& Clock() const { return time_; }
  Random& Rng() { return random_; }
  Trace& GetTrace() { return trace_; }
  Log& GetLog() { return log_; }
  Preferences& Prefs() { return prefs_; }
  RoutineScheduler& Routines() { return routines_; }
  TweenManager& Tweens() { return tweens_; }
  Input& GetInput() { return input_; }

  // --- Objects ----------------------------------------------------------------
  SceneObject& CreateObject(std::string_view name, SceneObject* parent = nullptr);
  // Takes the oldest copy of `recipe` made ahead, if there is one.
  SceneObject& Instantiate(const Template& recipe);
  // Makes a copy of `recipe` now but holds it outside the world (no call-ins,
  // not drawn, not found, no physics) until an Instantiate of the same recipe
  // takes it up, which then only has to switch it on; freed with the world if
  // none does. The copy is the recipe as it stands now, so its builder must
  // read nothing but the recipe (no random numbers, lookups or services).
  // Copies are found by the recipe's address: it must outlive them.
  void MakeAhead(const Template& recipe);
  size_t CopiesMadeAhead() const;
  // Deferred to the end of the frame.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // First object with this name, hidden ones included; null when none.
  SceneObject* Find(std::string_view name) const;
  size_t ObjectCount() const { return objects_.size(); }
  // Root objects in creation order (for renderers and state dumps).
  void Roots(std::vector<SceneObject*>& out) const;

  // --- The frame --------------------------------------------------------------
  void RunFrame(double realSeconds);
  // Headless helper: `frames` frames of 1 / target frame rate each.
  void RunFrames(int frames);
  // Runs whole frames until at least `seconds` of real time have passed.
  void RunSeconds(double seconds);

  // Sends `a`'s components the contact with `b`, then `b`'s with `a`.
  void DispatchTriggerContact(SceneObject& a, SceneObject& b);

  // --- Scenes (scene_load.h) -------------------------------------------------
  // Registering a name again replaces its definition.
  void RegisterScene(std::string_view name, SceneDefinition definition);
  // Starts loading a registered scene; it replaces every open scene (all
  // roots not kept across scenes) when it switches on. An unknown name logs
  // an error and gives a load that never completes.
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);

  // --- Application --------------------------------------------------------------
  bool QuitRequested() const { return quitRequested_; }

  // --- Services and hooks -------------------------------------------------------
  template <class T>
  T& AddService(std::unique_ptr<T> service);
  template <class T>
  T* Service() const;
  // The service `who` cannot work without; a world without one is a
  // programming error (fail.h).
  template <class T>
  T& Require(std::string_view who) const;
  // Phase 2, in the order added.
  void AddServicePump(FrameHook* hook) { pumps_.push_back(hook); }
  // Phase 8, in the order added.
  void AddLateHook(FrameHook* hook) { lateHooks_.push_back(hook); }
  void SetPhysics(PhysicsStepper* physics) { physics_ = physics; }
  void SetPointerRouter(PointerRouter* router) { router_ = router; }
  // Full-screen ads and the like; the cover must outlive the world's frames.
  void AddScreenCover(ScreenCover* cover) { covers_.push_back(cover); }
  // True while a screen cover covers the game.
  bool GameCovered() const;

  // Called by scene objects and components.
  void ComponentActivated(Component& c);
  void ComponentDeactivated(Component& c);
  void ComponentAttached(Component& c);

 private:
  friend class SceneObject;
  enum ListId { kFirstFrameList, kFrameList, kPhysicsList, kPointerList, kListCount };

  void DeliverInput();
  void DeliverPointer(const PointerEvent& e, bool down);
  // True when the press or release belongs to a screen cover (and went there).
  bool DeliverToCover(const PointerEvent& e, bool down);
  void RunGamePhases();
  void RunFirstFrames();
  void BroadcastApplication(InputKind kind);
  void AddToList(ListId list, Component& c);
  void RemoveFromList(ListId list, Component& c);
  int32_t& SlotOf(ListId list, Component& c);
  void CompactLists();
  void ProcessDestroyQueue();
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& c);
  void FreeObject(SceneObject& object);
  void FinishConstruction();
  // The root placed as the recipe says, and the recipe's builder run on it.
  SceneObject& BuildCopy(const Template& recipe);
  void StepSceneLoads();
  void SwitchSceneIfDue();
  // Null when none of `recipe` is held.
  SceneObject* TakeCopyMadeAhead(const Template& recipe);
  // Keep roots_ in step with parent_ changes (creation, re-parenting, frees).
  void AddRoot(SceneObject& object);
  void RemoveRoot(SceneObject& object);

  Time time_;
  Random random_;
  Trace trace_;
  Log log_;
  Preferences prefs_;
  RoutineScheduler routines_;
  TweenManager tweens_;
  Input input_;

  // Declared before the objects so that they outlive them.
  std::vector<std::unique_ptr<WorldService>> services_;
  // Lookups by class, remembered: components ask for their service often
  // (each collider when shown), and a dynamic_cast per service is slow.
  mutable std::vector<std::pair<const void*, void*>> serviceCache_;  // the T* found, by type key
  std::vector<std::unique_ptr<SceneObject>> objects_;
  // The objects without a parent, in creation order (by slot). Renderers ask
  // for the roots every frame and a course holds tens of thousands of
  // objects, nearly all of them children, so scanning objects_ would dominate.
  std::vector<SceneObject*> roots_;
  std::vector<Component*> lists_[kListCount];
  bool listDirty_[kListCount] = {};
  std::vector<SceneObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::vector<SceneObject*> constructing_;
  int constructionDepth_ = 0;
  // Copies made ahead, by recipe, oldest first; each copy's objects in the
  // order they were made, the root first. While MakeAhead runs, new objects
  // go to `aheadSink_` instead of the world's lists.
  std::map<const Template*, std::deque<std::vector<std::unique_ptr<SceneObject>>>> ahead_;
  std::vector<std::unique_ptr<SceneObject>>* aheadSink_ = nullptr;

  std::vector<FrameHook*> pumps_;
  std::vector<FrameHook*> lateHooks_;
  std::vector<ScreenCover*> covers_;
  // Pointers pressed under a cover: their release is the cover's too.
  std::vector<int> coverPointers_;
  PhysicsStepper* physics_ = nullptr;
  PointerRouter* router_ = nullptr;
  bool quitRequested_ = false;
  std::vector<std::pair<std::string, SceneDefinition>> scenes_;
  std::vector<std::shared_ptr<SceneLoad>> sceneLoads_;
};

template <class T>
T& World::AddService(std::unique_ptr<T> service) {
  T& ref = *service;
  services_.push_back(std::move(service));
  serviceCache_.clear();
  return ref;
}

template <class T>
T* World::Service() const {
  static const char key = 0;
  for (const auto& [k, s] : serviceCache_) {
    if (k == &key) return static_cast<T*>(s);
  }
  T* found = nullptr;
  for (const auto& s : services_) {
    if (auto* t = dynamic_cast<T*>(s.get())) {
      found = t;
      break;
    }
  }
  serviceCache_.emplace_back(&key, found);
  return found;
}

template <class T>
T& World::Require(std::string_view who) const {
  T* service = Service<T>();
  if (!service) FailMissingService(who, typeid(T));
  return *service;
}

}  // namespace platform
