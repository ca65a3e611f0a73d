#pragma once
// A small CPU particle system: a component that emits, moves and fades
// camera-facing squares, drawn as Billboards.
//
// Each time its object is shown the emitter starts afresh: old particles are
// dropped, `burstCount` are emitted at once, and `ratePerSecond` more follow
// while it stays shown. Hidden, it neither simulates nor draws. Particles
// advance in OnFrame by the frame's game delta, so they slow with the time
// scale like everything else in the game.
//
// Randomness comes from the emitter's own generator, seeded from the object's
// name (or `seed`), never from the world's: showing an effect must not change
// the game's random draws. The particle store is reserved up to
// `maxParticles` when the emitter is created, so a running emitter does not
// allocate.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/render_list.h"

namespace platform {

struct ParticleSettings {
  float ratePerSecond = 0;  // continuous emission while shown
  int burstCount = 0;       // emitted at once each time the object is shown
  int maxParticles = 64;    // further emission waits until some die
  float lifetimeMin = 0.5f, lifetimeMax = 1.0f;  // seconds
  // Where particles start: a box of these half extents about `origin`, both
  // in the object's frame (so they follow its scale and rotation).
  Vec3 origin{0, 0, 0};
  Vec3 spawnHalfExtents{0, 0, 0};
  // Start velocity: a cone of `coneDegrees` (half angle; 180 = any direction)
  // about `direction` in the object's frame, speed in world units per second.
  Vec3 direction{0, 1, 0};
  float coneDegrees = 30;
  float speedMin = 1, speedMax = 2;
  Vec3 gravity{0, 0, 0};  // world units per second squared
  float drag = 0;         // per second: speed falls by e^(-drag t)
  float startSize = 0.2f, endSize = 0.2f;  // world units across
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
  // When non-empty each particle picks one of these as a tint over the
  // start/end colours (confetti).
  std::vector<Color> palette;
  // World space: particles stay where they were emitted as the object moves
  // on (trails). Otherwise they ride along with the object's position.
  bool worldSpace = true;
  // Each particle drawn as this many squares strung back along its velocity
  // over `streakSeconds` of travel (streaks of wind); 1 for a plain puff.
  int streakCount = 1;
  float streakSeconds = 0.03f;
  // 0: seed from the object's name.
  uint64_t seed = 0;
};

class ParticleEmitter : public Component, public Drawable {
 public:
  ParticleEmitter() = default;
  explicit ParticleEmitter(ParticleSettings settings) : settings_(std::move(settings)) {}

  size_t LiveCount() const { return particles_.size(); }
  // Emits `count` at once (never past maxParticles).
  void Emit(int count);

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void AddTo(RenderList& list) const override;

  // Advances the particles by `seconds` of game time and emits at the rate;
  // OnFrame does this with the frame's game delta.
  void Advance(float seconds);

 private:
  struct Particle {
    Vec3 position;  // world, or offset from the object in local space
    Vec3 velocity;  // world units per second
    float age;
    float lifetime;
    Color tint;
  };

  Vec3 Anchor() const;

  ParticleSettings settings_;
  std::vector<Particle> particles_;
  Random rng_;
  float owed_ = 0;  // fractional particles carried to the next frame
};

}  // namespace platform
