#pragma once
// Tweens: values driven to a target over a duration of game time.
//
// Each tween has an ease (linear, or the default quadratic ease-out), loops (a
// count or forever, restarting or back-and-forth), a delay and a completion
// callback. Sequences append, join, append callbacks and append intervals.
// A standalone tween captures its start value when it is made; a tween with a
// delay or inside a sequence captures it when it begins to play, so a fade
// appended after another fade starts where the first one ended.
// Killing a tween (or all) stops it without completing; both are safe from
// inside completion callbacks, and tweens made there start on the next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace platform {

class SceneObject;
class TweenManager;
struct TweenCore;
struct EulerCache;

enum class Ease : uint8_t { Linear, OutQuad, InQuad, InOutQuad };
enum class LoopType : uint8_t { Restart, Yoyo };
// Shortest: each Euler angle takes the shorter way round. FullTurn: angles are
// interpolated as numbers, so 0 to 360 is one whole turn.
enum class RotateMode : uint8_t { Shortest, FullTurn };

float ApplyEase(Ease ease, float t);

// A handle to a tween or sequence; stale handles (the tween ended) do nothing.
class Tween {
 public:
  Tween() = default;
  Tween& SetEase(Ease ease);
  // count -1 loops forever.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  Tween& SetDelay(double seconds);
  Tween& OnComplete(std::function<void()> callback);
  // Object whose destruction, or a kill by target, ends the tween.
  Tween& SetTarget(SceneObject* target);
  void Kill();
  bool IsActive() const;
  double Duration() const;

 protected:
  friend class TweenManager;
  friend class Sequence;
  Tween(TweenManager* m, TweenCore* core);
  TweenCore* Core() const;
  TweenManager* manager_ = nullptr;
  TweenCore* core_ = nullptr;
  uint32_t serial_ = 0;
};

class Sequence : public Tween {
 public:
  Sequence() = default;
  // Places the tween at the end of the sequence.
  Sequence& Append(Tween tween);
  // Places the tween at the start of the last appended one.
  Sequence& Join(Tween tween);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& AppendInterval(double seconds);

 private:
  friend class TweenManager;
  Sequence(TweenManager* m, TweenCore* core) : Tween(m, core) {}
};

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();

  // --- Transforms -------------------------------------------------------------
  Tween Move(SceneObject& o, const Vec3& to, double duration);
  Tween MoveZ(SceneObject& o, float to, double duration);
  Tween LocalMove(SceneObject& o, const Vec3& to, double duration);
  Tween LocalMoveX(SceneObject& o, float to, double duration);
  Tween LocalMoveY(SceneObject& o, float to, double duration);
  Tween Rotate(SceneObject& o, const Vec3& toEuler, double duration, RotateMode mode = RotateMode::Shortest);
  Tween LocalRotate(SceneObject& o, const Vec3& toEuler, double duration,
                    RotateMode mode = RotateMode::Shortest);
  Tween Scale(SceneObject& o, const Vec3& to, double duration);
  // A straight move plus `jumps` vertical arcs of height `power`.
  Tween Jump(SceneObject& o, const Vec3& to, float power, int jumps, double duration);

  // --- Any value by getter and setter ------------------------------------------
  Tween Float(std::function<float()> get, std::function<void(float)> set, float to, double duration);
  Tween ColorTo(std::function<Color()> get, std::function<void(const Color&)> set, const Color& to,
                double duration);

  Sequence NewSequence();

  // Stops every tween without completing it.
  void KillAll();
  // Drops every tween at once (world teardown).
  void Clear();
  // Stops every tween whose target is `target`.
  void KillTarget(const SceneObject* target);
  // Live standalone tweens and sequences.
  size_t Count() const;

  // Frame phase: advances every tween by the game delta; completions run here.
  void Advance(double dt);

  // Internal, for the handles.
  TweenCore* Acquire();
  void Release(TweenCore* core);
  void Kill(TweenCore* core);
  void Adopt(TweenCore* sequence, TweenCore* child, bool join);

 private:
  Tween Make(std::unique_ptr<struct TweenDriver> driver, double duration, SceneObject* target);
  void Compact();

  std::vector<std::unique_ptr<TweenCore>> pool_;
  std::vector<TweenCore*> free_;
  std::vector<TweenCore*> active_;
  std::unique_ptr<EulerCache> eulerCache_;
  // Set when a tween in active_ stops playing or joins a sequence; a steady
  // frame of endless spins then skips the compaction pass.
  bool ended_ = false;
  bool advancing_ = false;
};

}  // namespace platform
