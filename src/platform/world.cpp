// The world's bookkeeping and its frame (world.h gives the frame's order).
//
// Index:
//   Objects                  creation, templates, deferred destroy requests,
//                            lookup, the list of roots
//   Component bookkeeping    the call-in lists (first frame, frame, physics
//                            step, pointer), enable and disable, and the
//                            Component members that need the world
//   The frame                RunFrame and its helpers: first frames, input
//                            and pointer delivery, application events,
//                            trigger contacts
//   Destruction              the end-of-frame queue, freeing objects
#include "platform/world.h"

#include <algorithm>

namespace platform {

World::World(uint64_t seed) : random_(seed), trace_(time_), log_(trace_), prefs_(log_, trace_), routines_(time_) {}

World::~World() {
  // Tearing down runs no call-ins. Routines go first: their frames may point
  // at objects; then the tweens and their callbacks; then the objects, while
  // the services they use are still there.
  routines_.DestroyAll();
  tweens_.Clear();
  ahead_.clear();
  roots_.clear();
  objects_.clear();
}

// --- Objects ----------------------------------------------------------------------

SceneObject& World::CreateObject(std::string_view name, SceneObject* parent) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, name));
  SceneObject& o = *owned;
  if (aheadSink_) {
    // Held apart, inert until the copy is taken up (scene_load.cpp).
    o.underConstruction_ = true;
    aheadSink_->push_back(std::move(owned));
    if (parent) {
      o.parent_ = parent;
      parent->children_.push_back(&o);
    }
    return o;
  }
  o.slot_ = static_cast<uint32_t>(objects_.size());
  objects_.push_back(std::move(owned));
  if (constructionDepth_ > 0) {
    o.underConstruction_ = true;
    constructing_.push_back(&o);
  }
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
  } else {
    roots_.push_back(&o);
  }
  o.UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  return o;
}

SceneObject& World::Instantiate(const Template& recipe) {
  platform::Require(aheadSink_ == nullptr, "World::Instantiate", "a template made ahead instantiated another");
  if (SceneObject* made = TakeCopyMadeAhead(recipe)) return *made;
  ++constructionDepth_;
  SceneObject& root = BuildCopy(recipe);
  if (--constructionDepth_ == 0) FinishConstruction();
  return root;
}

SceneObject& World::BuildCopy(const Template& recipe) {
  SceneObject& root = CreateObject(recipe.Name());
  root.localPosition_ = recipe.position;
  root.localRotation_ = QuatFromEuler(recipe.eulerAngles);
  root.localScale_ = recipe.scale;
  root.MarkTransformDirty();
  recipe.Build(*this, root);
  return root;
}

void World::FinishConstruction() {
  std::vector<SceneObject*> batch;
  batch.swap(constructing_);
  for (SceneObject* o : batch) o->underConstruction_ = false;
  // Parents come before their children in the batch, so each tree is created
  // top-down in one pass; later calls find nothing left to change.
  for (SceneObject* o : batch) {
    if (o->destroyed_) continue;
    o->UpdateActiveInHierarchy(o->parent_ ? o->parent_->activeInHierarchy_ : true);
  }
  // The list's room goes back for the next copy (700 are taken up in the
  // switch to the game), unless a call-in began another list meanwhile.
  if (constructing_.empty() && constructing_.capacity() < batch.capacity()) {
    batch.clear();
    constructing_.swap(batch);
  }
}

void World::Destroy(SceneObject& object) {
  if (object.destroyed_) return;
  if (std::find(destroyObjects_.begin(), destroyObjects_.end(), &object) == destroyObjects_.end())
    destroyObjects_.push_back(&object);
}

void World::Destroy(Component& component) {
  if (component.destroyed_) return;
  if (std::find(destroyComponents_.begin(), destroyComponents_.end(), &component) == destroyComponents_.end())
    destroyComponents_.push_back(&component);
}

SceneObject* World::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (!o->destroyed_ && o->name_ == name) return o.get();
  }
  return nullptr;
}

void World::Roots(std::vector<SceneObject*>& out) const {
  for (SceneObject* o : roots_) {
    if (!o->destroyed_) out.push_back(o);
  }
}

void World::AddRoot(SceneObject& object) {
  // Slots are creation order, so a sorted insert keeps Roots() in that order
  // for an object that left its parent long after it was made.
  const auto at = std::lower_bound(roots_.begin(), roots_.end(), object.slot_,
                                   [](const SceneObject* o, uint32_t slot) { return o->slot_ < slot; });
  if (at == roots_.end() || *at != &object) roots_.insert(at, &object);
}

void World::RemoveRoot(SceneObject& object) {
  const auto at = std::lower_bound(roots_.begin(), roots_.end(), object.slot_,
                                   [](const SceneObject* o, uint32_t slot) { return o->slot_ < slot; });
  if (at != roots_.end() && *at == &object) roots_.erase(at);
}

// --- Component bookkeeping -----------------------------------------------------------

int32_t& World::SlotOf(ListId list, Component& c) {
  switch (list) {
    case kFirstFrameList: return c.firstFrameSlot_;
    case kFrameList: return c.frameSlot_;
    case kPhysicsList: return c.physicsSlot_;
    case kPointerList:
    case kListCount: break;
  }
  return c.pointerSlot_;
}

void World::AddToList(ListId list, Component& c) {
  int32_t& slot = SlotOf(list, c);
  if (slot >= 0) return;
  slot = static_cast<int32_t>(lists_[list].size());
  lists_[list].push_back(&c);
}

void World::RemoveFromList(ListId list, Component& c) {
  int32_t& slot = SlotOf(list, c);
  if (slot < 0) return;
  lists_[list][slot] = nullptr;
  slot = -1;
  listDirty_[list] = true;
}

void World::CompactLists() {
  for (int l = 0; l < kListCount; ++l) {
    if (!listDirty_[l]) continue;
    auto& list = lists_[l];
    size_t w = 0;
    for (Component* c : list) {
      if (!c) continue;
      SlotOf(static_cast<ListId>(l), *c) = static_cast<int32_t>(w);
      list[w++] = c;
    }
    list.resize(w);
    listDirty_[l] = false;
  }
}

void World::ComponentAttached(Component& c) {
  if (c.object_->activeInHierarchy_) ComponentActivated(c);
}

void World::ComponentActivated(Component& c) {
  if (c.destroyed_) return;
  if (!c.created_) {
    c.created_ = true;
    if (c.callIns_ & kCallInCreate) c.OnCreate();
    if (!c.object_->activeInHierarchy_) return;  // it hid itself
  }
  if (!c.enabled_ || c.live_) return;
  c.live_ = true;
  if ((c.callIns_ & kCallInFirstFrame) && !c.firstFrameDone_) AddToList(kFirstFrameList, c);
  if (c.callIns_ & kCallInFrame) AddToList(kFrameList, c);
  if (c.callIns_ & kCallInPhysicsStep) AddToList(kPhysicsList, c);
  if (c.callIns_ & kCallInPointer) AddToList(kPointerList, c);
  if (c.callIns_ & kCallInEnable) c.OnEnable();
}

void World::ComponentDeactivated(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  // Only a component with one of these call-ins is ever on a list.
  if (c.callIns_ & (kCallInFirstFrame | kCallInFrame | kCallInPhysicsStep | kCallInPointer)) {
    for (int l = 0; l < kListCount; ++l) RemoveFromList(static_cast<ListId>(l), c);
  }
  if (c.callIns_ & kCallInDisable) c.OnDisable();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_->ActiveInHierarchy()) return;
  if (enabled) {
    world_->ComponentActivated(*this);
  } else {
    world_->ComponentDeactivated(*this);
  }
}

bool Component::IsActiveAndEnabled() const { return live_; }

RoutineHandle Component::StartRoutine(Routine routine) { return world_->Routines().Start(this, {}, std::move(routine)); }
RoutineHandle Component::StartRoutine(std::string_view name, Routine routine) {
  return world_->Routines().Start(this, name, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) { world_->Routines().Stop(handle); }
void Component::StopRoutine(std::string_view name) { world_->Routines().StopByName(this, name); }

// --- The frame ------------------------------------------------------------------------

void World::RunFrame(double realSeconds) {
  if (realSeconds < 0) realSeconds = 0;

  // 1. Clocks. Under a cover no game time passes.
  const bool covered = GameCovered();
  time_.frameCount_++;
  time_.realDelta_ = realSeconds;
  time_.realTime_ += realSeconds;
  time_.frameDelta_ = covered ? 0.0 : std::min(realSeconds, Time::kMaxFrameDelta) * time_.scale_;
  time_.gameTime_ += time_.frameDelta_;

  // 2. Input, application events, service completions.
  DeliverInput();
  prefs_.RetryPendingWrites();
  for (size_t i = 0; i < pumps_.size(); ++i) pumps_[i]->RunHook();

  if (!covered) RunGamePhases();

  // 9. Deferred destruction and a due scene switch; the application draws next.
  ProcessDestroyQueue();
  StepSceneLoads();
  SwitchSceneIfDue();
  CompactLists();
}

// Phases 3 to 8: everything the game does in a frame.
void World::RunGamePhases() {

  // 3. First-frame call-ins.
  RunFirstFrames();

  // 4. Physics steps. The step length is read afresh each time: a step may
  // change it (fever, slow motion) together with the time scale.
  time_.accumulator_ += time_.frameDelta_;
  time_.inPhysics_ = true;
  while (time_.accumulator_ + 1e-9 >= time_.physicsStep_) {
    const double step = time_.physicsStep_;
    time_.accumulator_ -= step;
    time_.physicsStepCount_++;
    RunFirstFrames();
    auto& list = lists_[kPhysicsList];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      if (Component* c = list[i]) c->OnPhysicsStep();
    }
    if (physics_) physics_->Simulate(step);
    routines_.ResumePhysicsStepWaiters();
    CompactLists();
  }
  time_.inPhysics_ = false;

  // 5. Frame call-ins.
  RunFirstFrames();
  {
    auto& list = lists_[kFrameList];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      if (Component* c = list[i]) c->OnFrame();
    }
  }

  // 6. Routines due this frame.
  routines_.ResumeFrameWaiters();

  // 7. Tweens.
  tweens_.Advance(time_.frameDelta_);

  // 8. Late work.
  for (size_t i = 0; i < lateHooks_.size(); ++i) lateHooks_[i]->RunHook();
}

bool World::GameCovered() const {
  for (const ScreenCover* cover : covers_) {
    if (cover->IsCovering()) return true;
  }
  return false;
}

void World::RunFrames(int frames) {
  const double dt = 1.0 / time_.TargetFrameRate();
  for (int i = 0; i < frames && !quitRequested_; ++i) RunFrame(dt);
}

void World::RunSeconds(double seconds) {
  const double dt = 1.0 / time_.TargetFrameRate();
  const double end = time_.RealTime() + seconds - 1e-9;
  while (time_.RealTime() < end && !quitRequested_) RunFrame(dt);
}

void World::RunFirstFrames() {
  auto& list = lists_[kFirstFrameList];
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c) continue;
    RemoveFromList(kFirstFrameList, *c);
    c->firstFrameDone_ = true;
    c->OnFirstFrame();
  }
  CompactLists();
}

void World::DeliverPointer(const PointerEvent& e, bool down) {
  if (DeliverToCover(e, down)) return;
  auto& held = input_.held_;
  const auto it = std::find(held.begin(), held.end(), e.pointerId);
  if (down && it == held.end()) held.push_back(e.pointerId);
  if (!down && it != held.end()) held.erase(it);
  if (trace_.Enabled()) {
    trace_.Emit("input", {{"op", down ? "down" : "up"}, {"id", e.pointerId}, {"x", e.position.x}, {"y", e.position.y}});
  }
  if (router_) {
    if (down) {
      router_->PointerDown(e);
    } else {
      router_->PointerUp(e);
    }
    return;
  }
  auto& list = lists_[kPointerList];
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c) continue;
    if (down) {
      c->OnPointerDown(e);
    } else {
      c->OnPointerUp(e);
    }
  }
}

bool World::DeliverToCover(const PointerEvent& e, bool down) {
  const auto it = std::find(coverPointers_.begin(), coverPointers_.end(), e.pointerId);
  if (down) {
    // A pointer the game holds stays the game's until it lifts.
    const auto& held = input_.held_;
    if (!GameCovered() || std::find(held.begin(), held.end(), e.pointerId) != held.end()) return false;
    if (it == coverPointers_.end()) coverPointers_.push_back(e.pointerId);
  } else {
    if (it == coverPointers_.end()) return false;
    coverPointers_.erase(it);
  }
  if (trace_.Enabled()) {
    trace_.Emit("input", {{"op", down ? "down" : "up"}, {"id", e.pointerId}, {"x", e.position.x}, {"y", e.position.y},
                          {"cover", true}});
  }
  if (down) {
    for (ScreenCover* cover : covers_) {
      if (cover->IsCovering()) {
        cover->TakePress(e);
        break;
      }
    }
  }
  return true;
}

void World::DeliverInput() {
  input_.keysThisFrame_.clear();
  input_.delivering_.clear();
  input_.delivering_.swap(input_.queued_);
  for (const InputEvent& e : input_.delivering_) {
    switch (e.kind) {
      case InputKind::PointerDown:
      case InputKind::PointerUp:
        DeliverPointer({e.pointerId, e.position, e.time}, e.kind == InputKind::PointerDown);
        break;
      case InputKind::Key:
        if (trace_.Enabled()) trace_.Emit("input", {{"op", "key"}, {"key", e.key}});
        input_.keysThisFrame_.push_back(e.key);
        break;
      case InputKind::FocusLost: {
        // No run may go on unseen: every held pointer is let go first.
        const std::vector<int> held = input_.held_;
        for (int id : held) DeliverPointer({id, Vec2(0, 0), e.time, true}, false);
        coverPointers_.clear();
        BroadcastApplication(e.kind);
        break;
      }
      default:
        BroadcastApplication(e.kind);
        break;
    }
  }
  CompactLists();
}

void World::BroadcastApplication(InputKind kind) {
  static constexpr const char* kOps[] = {"", "", "", "pause", "resume", "focus-lost", "focus", "quit"};
  if (trace_.Enabled()) trace_.Emit("input", {{"op", kOps[static_cast<int>(kind)]}});
  std::vector<Component*> targets;
  for (const auto& o : objects_) {
    for (const auto& c : o->components_) {
      if (c->live_ && (c->callIns_ & kCallInApplication)) targets.push_back(c.get());
    }
  }
  for (Component* c : targets) {
    if (!c->live_) continue;
    switch (kind) {
      case InputKind::Pause: c->OnApplicationPause(true); break;
      case InputKind::Resume: c->OnApplicationPause(false); break;
      case InputKind::FocusLost: c->OnApplicationFocus(false); break;
      case InputKind::FocusGained: c->OnApplicationFocus(true); break;
      case InputKind::Quit: c->OnApplicationQuit(); break;
      default: break;
    }
  }
  if (kind == InputKind::Pause) prefs_.Checkpoint();
  if (kind == InputKind::Quit) prefs_.SaveBeforeQuit();
  if (kind == InputKind::Quit) quitRequested_ = true;
}

void World::DispatchTriggerContact(SceneObject& a, SceneObject& b) {
  for (size_t i = 0; i < a.components_.size(); ++i) {
    Component& c = *a.components_[i];
    if (c.live_ && (c.callIns_ & kCallInTrigger)) c.OnTriggerContact(b);
  }
  for (size_t i = 0; i < b.components_.size(); ++i) {
    Component& c = *b.components_[i];
    if (c.live_ && (c.callIns_ & kCallInTrigger)) c.OnTriggerContact(a);
  }
}

// --- Destruction ------------------------------------------------------------------------

void World::ProcessDestroyQueue() {
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Component*> comps;
    comps.swap(destroyComponents_);
    for (Component* c : comps) {
      if (!c->destroyed_) DestroyComponentNow(*c);
    }
    std::vector<SceneObject*> objs;
    objs.swap(destroyObjects_);
    for (SceneObject* o : objs) {
      if (!o->destroyed_) DestroyNow(*o);
    }
  }
}

void World::DestroyComponentNow(Component& c) {
  ComponentDeactivated(c);
  c.destroyed_ = true;
  if (c.created_) c.OnDestroy();
  routines_.StopAll(&c);
  SceneObject& o = *c.object_;
  auto& comps = o.components_;
  for (auto it = comps.begin(); it != comps.end(); ++it) {
    if (it->get() == &c) {
      comps.erase(it);
      break;
    }
  }
}

void World::DestroyNow(SceneObject& object) {
  // Hide the subtree (disable call-ins), then end every component, then free.
  object.SetActive(false);
  std::vector<SceneObject*> subtree{&object};
  for (size_t i = 0; i < subtree.size(); ++i) {
    for (SceneObject* child : subtree[i]->children_) subtree.push_back(child);
  }
  for (SceneObject* o : subtree) {
    o->destroyed_ = true;
    for (auto& c : o->components_) {
      ComponentDeactivated(*c);
      c->destroyed_ = true;
      if (c->created_) c->OnDestroy();
      routines_.StopAll(c.get());
    }
    tweens_.KillTarget(o);
  }
  if (object.parent_) {
    auto& siblings = object.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    object.parent_ = nullptr;
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) FreeObject(**it);
}

void World::FreeObject(SceneObject& object) {
  // Before the slots below it shift: the root lookup searches by slot.
  if (!object.parent_) RemoveRoot(object);
  const uint32_t slot = object.slot_;
  // Keep creation order for the rest: shift instead of swapping the last one in,
  // so that iteration order (and so every trace) stays independent of frees.
  objects_.erase(objects_.begin() + slot);
  for (size_t i = slot; i < objects_.size(); ++i) objects_[i]->slot_ = static_cast<uint32_t>(i);
}

}  // namespace platform
