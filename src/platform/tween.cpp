// Tweens and sequences: what they drive, how they are rendered at a time,
// and the manager that owns and advances them.
//
// Index:
//   TweenDriver, EulerCache, SequenceItem, TweenCore   the records
//   ApplyEase, Wrap180, Read/Write
//                               eases, angle wrapping, and a scene object's
//                               vector properties
//   VectorDriver, EulerDriver, JumpDriver, FunctionDriver
//                               what a tween drives
//   Floor, RenderSequence, Render
//                               a tween or sequence at a given local time,
//                               loops and delay included
//   Handles                     Tween and Sequence, the callers' side
//   Manager                     pooling, making each kind, killing, Advance
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/scene_object.h"

namespace platform {

// What a tween drives. Capture reads the start value; Apply writes the value at
// `eased` progress (0..1); `raw` is the uneased progress, for the jump's arcs.
struct TweenDriver {
  // Render calls Apply on each frame a tween plays. Capture must have run first, because every
  // driver here blends from the start value it stored.
  virtual ~TweenDriver() = default;
  virtual void Capture() = 0;
  virtual void Apply(float raw, float eased) = 0;
};

// The last Euler-to-quaternion conversion of any rotation tween. The course's
// patterns all turn in step (same start, period and clock), so a frame's dozen
// spins share one conversion. Exact bit equality: -0 and +0 are kept apart.
struct EulerCache {
  Quat Get(const Vec3& e) {
    if (!valid || std::memcmp(&e, &euler, sizeof(Vec3)) != 0) {
      euler = e;
      quat = QuatFromEuler(e);
      valid = true;
    }
    return quat;
  }
  Vec3 euler{};
  Quat quat{};
  // Needed for the first request: zero angles would otherwise match the zeroed `euler` and return
  // `quat` before any conversion had filled it.
  bool valid = false;
};

// One entry on a sequence's timeline, with `at` in seconds of sequence time. Entries stay in the
// order they were added, which need not be time order: a child appended at 2 with a delay of 1
// sits at 3, and one joined to it without a delay sits at 2.
struct SequenceItem {
  double at = 0;
  TweenCore* tween = nullptr;  // or a callback
  std::function<void()> callback;
  bool done = false;
};

// The pooled record behind a handle. Acquire marks it live, Advance or a parent sequence plays it,
// and Release resets it for reuse. Plain tweens use `driver`, sequences use `items`.
struct TweenCore {
  // Goes up by one on each release, so a handle that remembers an older number no longer matches
  // the reused record.
  uint32_t serial = 1;
  bool live = false;
  bool killed = false;
  bool completed = false;
  bool inSequence = false;
  // Whether the driver holds a usable start value. Clearing it makes the next player of the tween
  // call Capture just before the first Apply.
  bool captured = false;
  bool isSequence = false;
  std::unique_ptr<TweenDriver> driver;
  std::vector<SequenceItem> items;
  // Where the next Join goes: the slot of the last appended tween or callback, before that tween's
  // own delay is added.
  double lastAppendAt = 0;
  double duration = 0;
  double delay = 0;
  // Time since the tween was made, delay included. It advances only for entries of the active
  // list; a child's time comes from its sequence.
  double elapsed = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::function<void()> onComplete;
  // Used only to match KillTarget. Drivers hold their own reference to the object they write, so
  // changing this does not redirect the motion.
  SceneObject* target = nullptr;

  bool Playing() const { return live && !killed && !completed; }
  // Whole length including loops; infinite for endless loops.
  double Total() const { return loops < 0 ? INFINITY : duration * loops; }
};

// Every ease maps 0 to 0 and 1 to 1, which Render relies on when it writes the last frame without
// easing. At t = 0.5, OutQuad gives 0.75, InQuad 0.25 and InOutQuad 0.5, where its two halves
// meet.
float ApplyEase(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InQuad: return t * t;
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  }
  return t;
}

namespace {

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// Brings an angle into the range above -180 up to and including 180. For example 350 becomes -10,
// -190 becomes 170, and -180 becomes 180.
float Wrap180(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

enum class Prop : uint8_t { Position, LocalPosition, LocalScale };

Vec3 Read(const SceneObject& o, Prop p) {
  switch (p) {
    case Prop::Position: return o.Position();
    case Prop::LocalPosition: return o.LocalPosition();
    case Prop::LocalScale: return o.LocalScale();
  }
  return {};
}

void Write(SceneObject& o, Prop p, const Vec3& v) {
  switch (p) {
    case Prop::Position: o.SetPosition(v); break;
    case Prop::LocalPosition: o.SetLocalPosition(v); break;
    case Prop::LocalScale: o.SetLocalScale(v); break;
  }
}

// A vector property, whole or a single axis (the other axes follow the object).
struct VectorDriver : TweenDriver {
  // An axis of -1 drives the whole vector; 0, 1 or 2 drives x, y or z, and then only that
  // component of `to` is used.
  VectorDriver(SceneObject& o, Prop p, Vec3 to, int axis) : obj(o), prop(p), end(to), axis(axis) {}
  void Capture() override { start = Read(obj, prop); }
  void Apply(float, float t) override {
    if (axis < 0) {
      Write(obj, prop, Lerp(start, end, t));
    } else {
      // Read again on every call, so the other two axes keep whatever was written to them
      // meanwhile. This lets an x tween and a y tween run on one object together.
      Vec3 v = Read(obj, prop);
      v[axis] = start[axis] + (end[axis] - start[axis]) * t;
      Write(obj, prop, v);
    }
  }
  // Held by reference, so the tween must not be played again once the object is destroyed.
  SceneObject& obj;
  Prop prop;
  Vec3 start{}, end;
  int axis;
};

struct EulerDriver : TweenDriver {
  EulerDriver(SceneObject& o, Vec3 to, bool world, RotateMode m, EulerCache& cache)
      : obj(o), target(to), world(world), mode(m), cache(cache) {}
  void Capture() override {
    start = world ? obj.EulerAngles() : obj.LocalEulerAngles();
    end = target;
    if (mode == RotateMode::Shortest) {
      // The end is stored relative to the start and may leave the usual range. From 350 to 10 the
      // difference is -340, which wraps to 20, so the end is 370 and the angle climbs 20 degrees
      // instead of falling 340.
      for (int i = 0; i < 3; ++i) end[i] = start[i] + Wrap180(target[i] - start[i]);
    }
  }
  void Apply(float, float t) override {
    const Quat q = cache.Get(Lerp(start, end, t));
    if (world) {
      obj.SetRotation(q);
    } else {
      obj.SetLocalRotation(q);
    }
  }
  SceneObject& obj;
  Vec3 target, start{}, end{};
  bool world;
  RotateMode mode;
  EulerCache& cache;
};

struct JumpDriver : TweenDriver {
  JumpDriver(SceneObject& o, Vec3 to, float power, int jumps) : obj(o), end(to), power(power), jumps(std::max(1, jumps)) {}
  void Capture() override { start = obj.Position(); }
  void Apply(float raw, float eased) override {
    Vec3 p = Lerp(start, end, eased);
    // The arcs run on uneased progress, so each jump takes equal time whatever the ease does to
    // the straight move. With power 2 and 2 jumps, raw 0.25 gives u = 0.5 and f = 0.5, a lift of 2
    // * 4 * 0.25 = 2; at raw 0.5 f is 0 and the object is back on the line.
    const float u = raw * static_cast<float>(jumps);
    float f = u - std::floor(u);
    if (raw >= 1.0f) f = 0;
    p.y += power * 4.0f * f * (1.0f - f);
    obj.SetPosition(p);
  }
  SceneObject& obj;
  Vec3 start{}, end;
  float power;
  int jumps;
};

// Drives any type that has a Blend overload below. The start comes from the getter at Capture, and
// each Apply hands the blended value to the setter.
template <class T>
struct FunctionDriver : TweenDriver {
  FunctionDriver(std::function<T()> g, std::function<void(const T&)> s, T to)
      : get(std::move(g)), set(std::move(s)), end(to) {}
  void Capture() override { start = get(); }
  void Apply(float, float t) override { set(Blend(start, end, t)); }
  static float Blend(float a, float b, float t) { return a + (b - a) * t; }
  static Vec3 Blend(const Vec3& a, const Vec3& b, float t) { return Lerp(a, b, t); }
  static Color Blend(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  std::function<T()> get;
  std::function<void(const T&)> set;
  T start{}, end;
};

// floor(q), exactly; non-negative values that fit an integer take the cast,
// which spares the library call on every tween every frame.
double Floor(double q) {
  // A cast drops the fraction towards zero, which equals floor only for values that are not
  // negative; the rest go to the library.
  if (q >= 0 && q < 4.5e15) return static_cast<double>(static_cast<int64_t>(q));
  return std::floor(q);
}

// Puts a tween at local time `local` (after its delay); true once it has ended.
bool Render(TweenCore& c, double local);

// Plays the children of a sequence up to sequence time `s`.
bool RenderSequence(TweenCore& c, double s) {
  for (size_t i = 0; i < c.items.size(); ++i) {
    SequenceItem& item = c.items[i];
    // Skips rather than stops, because a later entry can have an earlier time. A long frame may
    // start several entries in one pass; an earlier one that is over writes its end value before
    // the next one captures its start.
    if (item.done || s < item.at) continue;
    if (item.tween == nullptr) {
      item.done = true;
      if (item.callback) item.callback();
    } else {
      TweenCore& child = *item.tween;
      // A child killed by its handle or by target is passed over, while the sequence keeps its
      // length and plays the rest.
      if (child.killed) {
        item.done = true;
        continue;
      }
      if (!child.captured) {
        child.captured = true;
        if (child.driver) child.driver->Capture();
      }
      if (Render(child, s - item.at)) {
        item.done = true;
        // Set before the callback runs, so the child's handle already counts as inactive inside
        // it.
        child.completed = true;
        if (child.onComplete) child.onComplete();
      }
    }
    if (!c.Playing()) return false;  // a callback killed the sequence
  }
  // Reaching the full length ends the sequence even if an endless child is still looping. Time
  // left by AppendInterval at the end is waited out too.
  return s >= c.duration;
}

bool Render(TweenCore& c, double local) {
  if (c.isSequence) return RenderSequence(c, local);
  // A duration of zero or less jumps straight to the end, which also keeps the divisions below
  // away from zero.
  if (c.duration <= 0 || (c.loops >= 0 && local >= c.Total())) {
    // The final value depends on the direction of the last loop. Yoyo with 2 loops has last = 1,
    // which is odd, so it finishes at the start value; with 3 loops it finishes at the end value.
    const int last = std::max(1, c.loops) - 1;
    const bool forward = c.loopType == LoopType::Restart || last % 2 == 0;
    c.driver->Apply(forward ? 1.0f : 0.0f, forward ? 1.0f : 0.0f);
    return true;
  }
  // With a duration of 2 and local time 2.5, the loop index is 1 and p is 0.25; Yoyo turns that
  // into 0.75 because odd loops run backwards. The sum stays in double until the phase is known,
  // so long-running loops keep their precision.
  const double loopIndex = Floor(local / c.duration);
  float p = static_cast<float>((local - loopIndex * c.duration) / c.duration);
  if (c.loopType == LoopType::Yoyo && static_cast<int64_t>(loopIndex) % 2 == 1) p = 1.0f - p;
  c.driver->Apply(p, ApplyEase(c.ease, p));
  return false;
}

}  // namespace

// --- Handles -------------------------------------------------------------------

Tween::Tween(TweenManager* m, TweenCore* core) : manager_(m), core_(core), serial_(core ? core->serial : 0) {}

// The gate for every handle call: null for an empty handle, a reused record, or a tween that was
// killed or has completed. That is why the setters can be chained without checks.
TweenCore* Tween::Core() const {
  if (!core_ || core_->serial != serial_ || !core_->Playing()) return nullptr;
  return core_;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenCore* c = Core()) c->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (TweenCore* c = Core()) {
    c->loops = count < 0 ? -1 : std::max(1, count);
    c->loopType = type;
  }
  return *this;
}

Tween& Tween::SetDelay(double seconds) {
  if (TweenCore* c = Core()) {
    c->delay = std::max(0.0, seconds);
    if (c->delay > 0 && !c->inSequence) c->captured = false;  // read the start when the delay is over
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenCore* c = Core()) c->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::SetTarget(SceneObject* target) {
  if (TweenCore* c = Core()) c->target = target;
  return *this;
}

void Tween::Kill() {
  if (TweenCore* c = Core()) manager_->Kill(c);
}

bool Tween::IsActive() const { return Core() != nullptr; }

double Tween::Duration() const {
  const TweenCore* c = Core();
  return c ? c->duration : 0;
}

Sequence& Sequence::Append(Tween tween) {
  TweenCore* self = Core();
  TweenCore* child = tween.Core();
  // A tween already in a sequence, or the sequence itself, is refused, so each child has one owner
  // and is released once.
  if (self && child && child != self && !child->inSequence) manager_->Adopt(self, child, false);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  TweenCore* self = Core();
  TweenCore* child = tween.Core();
  if (self && child && child != self && !child->inSequence) manager_->Adopt(self, child, true);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (TweenCore* c = Core()) {
    SequenceItem item;
    item.at = c->duration;
    item.callback = std::move(callback);
    c->items.push_back(std::move(item));
    // A callback takes no time, but a tween joined next starts together with it.
    c->lastAppendAt = c->duration;
  }
  return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  // Leaves `lastAppendAt` alone, so a Join after the interval still lines up with the last
  // appended entry.
  if (TweenCore* c = Core()) c->duration += std::max(0.0, seconds);
  return *this;
}

// --- Manager -------------------------------------------------------------------

TweenManager::TweenManager() : eulerCache_(std::make_unique<EulerCache>()) {}
TweenManager::~TweenManager() = default;

// Reuses a released record if there is one. Records are allocated one by one, so their addresses
// hold when `pool_` grows; handles, sequences and the active list all point at them.
TweenCore* TweenManager::Acquire() {
  TweenCore* c;
  if (!free_.empty()) {
    c = free_.back();
    free_.pop_back();
  } else {
    pool_.push_back(std::make_unique<TweenCore>());
    c = pool_.back().get();
  }
  c->live = true;
  return c;
}

// Children go back first, since after Adopt only their sequence still refers to them. Resetting
// the record also destroys its driver and callbacks, along with whatever those captured.
void TweenManager::Release(TweenCore* c) {
  for (SequenceItem& item : c->items) {
    if (item.tween) Release(item.tween);
  }
  const uint32_t serial = c->serial + 1;
  std::vector<SequenceItem> items = std::move(c->items);
  items.clear();
  *c = TweenCore{};
  c->items = std::move(items);  // keep the capacity for the next sequence
  c->serial = serial;
  free_.push_back(c);
}

// Only sets flags; Compact releases the record later. A kill from a callback therefore cannot free
// or recycle a tween that Advance is still working on.
void TweenManager::Kill(TweenCore* c) {
  c->killed = true;
  ended_ = true;
  for (SequenceItem& item : c->items) {
    if (item.tween) item.tween->killed = true;
  }
}

// Fixes the child's place on the timeline, delay and loops included. Say the length is 2:
// appending a 3 second tween puts it at 2 and makes the length 5. Joining a 1 second tween with a
// delay of 1 then puts it at 3, ending at 4, so the length stays 5.
void TweenManager::Adopt(TweenCore* seq, TweenCore* child, bool join) {
  child->inSequence = true;
  ended_ = true;  // the child leaves the active list for its sequence
  child->captured = false;  // children read their start when they begin
  const double at = (join ? seq->lastAppendAt : seq->duration) + child->delay;
  if (!join) seq->lastAppendAt = seq->duration;
  SequenceItem item;
  item.at = at;
  item.tween = child;
  seq->items.push_back(std::move(item));
  // An endless child counts for a single loop, because its infinite total would keep the sequence
  // from ever ending.
  const double end = at + (child->loops < 0 ? child->duration : child->Total());
  seq->duration = std::max(seq->duration, end);
}

Tween TweenManager::Make(std::unique_ptr<TweenDriver> driver, double duration, SceneObject* target) {
  TweenCore* c = Acquire();
  c->driver = std::move(driver);
  c->duration = std::max(0.0, duration);
  c->target = target;
  // Captured now for a tween that plays at once; SetDelay and Adopt clear the flag so that it is
  // read again later.
  c->driver->Capture();
  c->captured = true;
  active_.push_back(c);
  return Tween(this, c);
}

Tween TweenManager::Move(SceneObject& o, const Vec3& to, double d) {
  return Make(std::make_unique<VectorDriver>(o, Prop::Position, to, -1), d, &o);
}
Tween TweenManager::MoveZ(SceneObject& o, float to, double d) {
  return Make(std::make_unique<VectorDriver>(o, Prop::Position, Vec3(0, 0, to), 2), d, &o);
}
Tween TweenManager::LocalMove(SceneObject& o, const Vec3& to, double d) {
  return Make(std::make_unique<VectorDriver>(o, Prop::LocalPosition, to, -1), d, &o);
}
Tween TweenManager::LocalMoveX(SceneObject& o, float to, double d) {
  return Make(std::make_unique<VectorDriver>(o, Prop::LocalPosition, Vec3(to, 0, 0), 0), d, &o);
}
Tween TweenManager::LocalMoveY(SceneObject& o, float to, double d) {
  return Make(std::make_unique<VectorDriver>(o, Prop::LocalPosition, Vec3(0, to, 0), 1), d, &o);
}
Tween TweenManager::Rotate(SceneObject& o, const Vec3& e, double d, RotateMode m) {
  return Make(std::make_unique<EulerDriver>(o, e, true, m, *eulerCache_), d, &o);
}
Tween TweenManager::LocalRotate(SceneObject& o, const Vec3& e, double d, RotateMode m) {
  return Make(std::make_unique<EulerDriver>(o, e, false, m, *eulerCache_), d, &o);
}
Tween TweenManager::Scale(SceneObject& o, const Vec3& to, double d) {
  return Make(std::make_unique<VectorDriver>(o, Prop::LocalScale, to, -1), d, &o);
}
Tween TweenManager::Jump(SceneObject& o, const Vec3& to, float power, int jumps, double d) {
  return Make(std::make_unique<JumpDriver>(o, to, power, jumps), d, &o);
}
Tween TweenManager::Float(std::function<float()> get, std::function<void(float)> set, float to, double d) {
  // The driver passes its value by const reference, so the caller's by-value setter is wrapped.
  // There is no target here, so KillTarget can reach the tween by object only after SetTarget.
  auto setter = [set = std::move(set)](const float& v) { set(v); };
  return Make(std::make_unique<FunctionDriver<float>>(std::move(get), std::move(setter), to), d, nullptr);
}
Tween TweenManager::ColorTo(std::function<Color()> get, std::function<void(const Color&)> set, const Color& to,
                            double d) {
  return Make(std::make_unique<FunctionDriver<Color>>(std::move(get), std::move(set), to), d, nullptr);
}

Sequence TweenManager::NewSequence() {
  TweenCore* c = Acquire();
  c->isSequence = true;
  c->ease = Ease::Linear;
  // A sequence has no driver and so nothing to capture; its children capture for themselves.
  c->captured = true;
  active_.push_back(c);
  return Sequence(this, c);
}

void TweenManager::KillAll() {
  for (TweenCore* c : active_) {
    if (c->Playing() && !c->inSequence) Kill(c);
  }
}

// `active_` and `free_` hold plain pointers into `pool_`, so all three are emptied together. No
// completion callbacks run.
void TweenManager::Clear() {
  ended_ = false;
  active_.clear();
  free_.clear();
  pool_.clear();
}

void TweenManager::KillTarget(const SceneObject* target) {
  for (TweenCore* c : active_) {
    if (!c->Playing() || c->inSequence) continue;
    if (c->target == target) {
      Kill(c);
      continue;
    }
    for (SequenceItem& item : c->items) {
      // `ended_` is not needed here: the child is not in the active list, and its record is
      // released with the sequence.
      if (item.tween && item.tween->target == target) item.tween->killed = true;
    }
  }
}

size_t TweenManager::Count() const {
  // Counted by walking the list, since killed, completed and adopted entries stay in it until the
  // next Compact.
  return static_cast<size_t>(std::count_if(active_.begin(), active_.end(), [](const TweenCore* c) {
    return c->Playing() && !c->inSequence;
  }));
}

void TweenManager::Advance(double dt) {
  // Clears out tweens killed or adopted since the last frame before the pass begins. Nothing is
  // removed during the pass, so indices below `n` stay valid while callbacks add or kill tweens.
  Compact();
  advancing_ = true;
  // Tweens made during this pass (in callbacks) are past `n` and wait for the next frame.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    // Refers to the record, not to the list slot, so it survives `active_` growing when a callback
    // makes a tween.
    TweenCore& c = *active_[i];
    if (!c.Playing() || c.inSequence) continue;
    c.elapsed += dt;
    if (c.elapsed < c.delay) continue;
    if (!c.captured) {
      c.captured = true;
      if (c.driver) c.driver->Capture();
    }
    // Playing is checked again because a setter or a child's callback may have killed the tween
    // during Render, and a killed tween must not complete.
    if (Render(c, c.elapsed - c.delay) && c.Playing()) {
      c.completed = true;
      ended_ = true;
      if (c.onComplete) c.onComplete();
    }
  }
  advancing_ = false;
  Compact();
}

// Packs the playing entries to the front in their existing order and releases the ended ones. With
// A playing, B ended and C playing, the list becomes A, C. The write index never passes the read
// index, so no entry is lost.
void TweenManager::Compact() {
  if (!ended_) return;
  ended_ = false;
  size_t w = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    TweenCore* c = active_[i];
    if (c->inSequence) continue;  // owned by its sequence now
    if (c->Playing()) {
      active_[w++] = c;
    } else {
      Release(c);
    }
  }
  active_.resize(w);
}

}  // namespace platform
