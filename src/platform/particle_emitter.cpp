#include "platform/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace platform {
namespace {

// FNV-1a: a fixed, platform-independent hash, so an effect looks the same
// everywhere for the same object name.
uint64_t HashName(const std::string& name) {
  uint64_t h = 1469598103934665603ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

Color Lerp(const Color& a, const Color& b, float w) {
  return Color(a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w, a.a + (b.a - a.a) * w);
}

// Unit vectors within `coneDegrees` of `axis` (unit), uniform over the cap.
// The cap and its frame are worked out once per burst, not once per particle.
struct Cone {
  Cone(const Vec3& axisIn, float coneDegrees) : axis(axisIn) {
    cosMax = std::cos(std::clamp(coneDegrees, 0.0f, 180.0f) * 3.14159265f / 180.0f);
    // A frame whose z is the axis.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    x = glm::normalize(glm::cross(helper, axis));
    y = glm::cross(axis, x);
  }
  Vec3 Draw(Random& rng) const {
    const float z = rng.Range(cosMax, 1.0f);
    const float phi = rng.Range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    const Vec3 local(r * std::cos(phi), r * std::sin(phi), z);
    return x * local.x + y * local.y + axis * local.z;
  }
  Vec3 axis, x, y;
  float cosMax;
};

}  // namespace

void ParticleEmitter::OnCreate() {
  rng_.Seed(settings_.seed != 0 ? settings_.seed : HashName(Object().Name()));
  particles_.reserve(static_cast<size_t>(std::max(settings_.maxParticles, 0)));
}

void ParticleEmitter::OnEnable() {
  particles_.clear();
  owed_ = 0;
  Emit(settings_.burstCount);
}

void ParticleEmitter::OnFrame() { Advance(static_cast<float>(GetWorld().Clock().FrameDelta())); }

Vec3 ParticleEmitter::Anchor() const { return Object().Position(); }

void ParticleEmitter::Emit(int count) {
  // Most frames owe no particle: skip reading the object's placement then.
  const int room = settings_.maxParticles - static_cast<int>(particles_.size());
  count = std::min(count, room);
  if (count <= 0) return;
  const SceneObject& o = Object();
  const Mat4& toWorld = o.LocalToWorld();
  const Vec3 anchor = Anchor();
  const Vec3 axisLocal = glm::length(settings_.direction) > 1e-6f ? settings_.direction : Vec3(0, 1, 0);
  const Cone cone(glm::normalize(o.Rotation() * axisLocal), settings_.coneDegrees);
  for (int i = 0; i < count; ++i) {
    const Vec3& h = settings_.spawnHalfExtents;
    const Vec3 local = settings_.origin + Vec3(rng_.Range(-h.x, h.x), rng_.Range(-h.y, h.y), rng_.Range(-h.z, h.z));
    const Vec3 world = Vec3(toWorld * Vec4(local, 1));
    Particle p;
    p.position = settings_.worldSpace ? world : world - anchor;
    p.velocity = cone.Draw(rng_) * rng_.Range(settings_.speedMin, settings_.speedMax);
    p.age = 0;
    p.lifetime = std::max(rng_.Range(settings_.lifetimeMin, settings_.lifetimeMax), 1e-3f);
    p.tint = settings_.palette.empty()
                 ? Color()
                 : settings_.palette[static_cast<size_t>(rng_.Range(0, static_cast<int>(settings_.palette.size())))];
    particles_.push_back(p);
  }
}

void ParticleEmitter::Advance(float seconds) {
  if (seconds <= 0) return;
  const float keep = settings_.drag > 0 ? std::exp(-settings_.drag * seconds) : 1.0f;
  // Read once: the compiler cannot tell that writing particles leaves the settings alone.
  const Vec3 pull = settings_.gravity * seconds;
  // A plain array walk; the store shrinks once at the end.
  Particle* const data = particles_.data();
  size_t n = particles_.size();
  for (size_t i = 0; i < n;) {
    Particle& p = data[i];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      // Order does not matter to a cloud of squares: swap out the dead one.
      p = data[--n];
      continue;
    }
    p.velocity = (p.velocity + pull) * keep;
    p.position += p.velocity * seconds;
    ++i;
  }
  particles_.resize(n);
  owed_ += settings_.ratePerSecond * seconds;
  const int due = static_cast<int>(owed_);
  owed_ -= static_cast<float>(due);
  Emit(due);
}

void ParticleEmitter::AddTo(RenderList& list) const {
  if (!IsActiveAndEnabled()) return;
  const Vec3 anchor = settings_.worldSpace ? Vec3(0) : Anchor();
  const int streaks = std::max(settings_.streakCount, 1);
  for (const Particle& p : particles_) {
    const float w = p.age / p.lifetime;
    Color c = Lerp(settings_.startColor, settings_.endColor, w);
    c = Color(c.r * p.tint.r, c.g * p.tint.g, c.b * p.tint.b, c.a * p.tint.a);
    const float size = settings_.startSize + (settings_.endSize - settings_.startSize) * w;
    for (int s = 0; s < streaks; ++s) {
      // Squares behind the head of a streak are smaller and fainter.
      const float back = streaks > 1 ? static_cast<float>(s) / static_cast<float>(streaks - 1) : 0.0f;
      Billboard b;
      b.position = anchor + p.position - p.velocity * (settings_.streakSeconds * back);
      b.size = size * (1 - 0.5f * back);
      b.color = Color(c.r, c.g, c.b, c.a * (1 - 0.6f * back));
      list.billboards.push_back(b);
    }
  }
}

}  // namespace platform
