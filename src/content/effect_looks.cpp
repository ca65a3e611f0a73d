/*
 * Builds settings for the particle effects: each function starts from default ParticleSettings,
 * overrides what its effect needs and returns the result by value, so callers can alter their copy
 * freely. Fields left unset keep the struct's defaults. The looks share two habits: end colours
 * have zero alpha, so particles fade out rather than pop, and maxParticles leaves headroom over
 * what the rate and lifetimes keep alive.
 */
#include "content/effect_looks.h"

namespace content {

using platform::Color;
using platform::ParticleSettings;
using platform::Vec3;

ParticleSettings RunDustLook() {
  ParticleSettings s;
  s.ratePerSecond = 40;
  // At most about 40 * 0.45 = 18 puffs are alive at once; raising the rate or lifetime means
  // rechecking this cap.
  s.maxParticles = 32;
  s.lifetimeMin = 0.25f;
  s.lifetimeMax = 0.45f;
  s.spawnHalfExtents = Vec3(0.6f, 0.05f, 0.2f);
  s.direction = Vec3(0, 1, -0.3f);
  s.coneDegrees = 50;
  s.speedMin = 0.3f;
  s.speedMax = 0.8f;
  s.gravity = Vec3(0, 0.5f, 0);
  s.drag = 2;
  s.startSize = 0.12f;
  s.endSize = 0.35f;
  s.startColor = Color(0.8f, 0.74f, 0.64f, 0.7f);
  s.endColor = Color(0.72f, 0.7f, 0.66f, 0);
  return s;
}

ParticleSettings FeverSmokeLook() {
  ParticleSettings s;
  s.ratePerSecond = 70;
  s.maxParticles = 64;
  s.lifetimeMin = 0.4f;
  s.lifetimeMax = 0.7f;
  s.spawnHalfExtents = Vec3(0.8f, 0.2f, 0.3f);
  s.coneDegrees = 60;
  s.speedMin = 0.5f;
  s.speedMax = 1.5f;
  // Positive y, so the smoke keeps rising instead of falling.
  s.gravity = Vec3(0, 1, 0);
  s.drag = 1.5f;
  s.startSize = 0.3f;
  s.endSize = 0.9f;
  s.startColor = Color(1.0f, 0.55f, 0.2f, 0.8f);
  s.endColor = Color(0.45f, 0.42f, 0.4f, 0);
  return s;
}

ParticleSettings FeverFlameLook() {
  ParticleSettings s;
  s.ratePerSecond = 90;
  s.maxParticles = 48;
  s.lifetimeMin = 0.15f;
  s.lifetimeMax = 0.35f;
  s.origin = Vec3(0, 0, 0.6f);  // the object sits a unit behind the body centre
  s.spawnHalfExtents = Vec3(0.7f, 1.2f, 0.4f);
  s.coneDegrees = 25;
  s.speedMin = 1.5f;
  s.speedMax = 3;
  s.startSize = 0.35f;
  s.endSize = 0.05f;
  s.startColor = Color(1.0f, 0.95f, 0.45f, 0.95f);
  s.endColor = Color(1.0f, 0.35f, 0.05f, 0);
  // Flames move with the object; in world space a running character would leave them behind.
  s.worldSpace = false;
  return s;
}

ParticleSettings FeverGainLook() {
  ParticleSettings s;
  s.burstCount = 20;
  s.ratePerSecond = 25;
  // Must hold the burst plus the stream: 20 + 25 * 0.9 is about 43.
  s.maxParticles = 48;
  s.lifetimeMin = 0.5f;
  s.lifetimeMax = 0.9f;
  s.spawnHalfExtents = Vec3(0.8f, 1.0f, 0.8f);
  s.coneDegrees = 20;
  s.speedMin = 1.5f;
  s.speedMax = 3;
  s.drag = 0.5f;
  s.startSize = 0.12f;
  s.endSize = 0.04f;
  s.startColor = Color(1.0f, 1.0f, 0.6f, 1);
  s.endColor = Color(1.0f, 0.85f, 0.3f, 0);
  s.worldSpace = false;
  return s;
}

ParticleSettings FeverWindLook() {
  ParticleSettings s;
  s.ratePerSecond = 45;
  s.maxParticles = 40;
  s.lifetimeMin = 0.25f;
  s.lifetimeMax = 0.4f;
  // Mostly above the track: a streak under it would read as a glitch.
  s.origin = Vec3(0, 2.5f, 0);
  // Around the origin's y of 2.5 this spans -1 to 6.
  s.spawnHalfExtents = Vec3(8, 3.5f, 1);
  s.direction = Vec3(0, 0, -1);
  s.coneDegrees = 3;
  s.speedMin = 18;
  s.speedMax = 26;
  s.startSize = 0.06f;
  s.endSize = 0.06f;
  s.startColor = Color(1, 1, 1, 0.8f);
  s.endColor = Color(1, 1, 1, 0);
  s.worldSpace = false;
  s.streakCount = 5;
  s.streakSeconds = 0.03f;
  return s;
}

// Added to the object's placement it gives x -5 + 0.2 = -4.8, z -8 + 5 = -3 and y -8.5 + 3.55 =
// -4.95 from the character, whose centre at rest is 0.45 above the track, hence -4.5.
const Vec3 kSplashOffset(0.2f, 3.55f, 5);

ParticleSettings SplashLook() {
  ParticleSettings s;
  s.burstCount = 70;
  s.ratePerSecond = 45;
  s.maxParticles = 120;
  s.lifetimeMin = 0.5f;
  s.lifetimeMax = 0.9f;
  s.origin = kSplashOffset;
  // No height, so all drops start on the water's surface.
  s.spawnHalfExtents = Vec3(0.9f, 0, 0.9f);
  s.coneDegrees = 35;
  s.speedMin = 3;
  s.speedMax = 7;
  s.gravity = Vec3(0, -12, 0);
  s.drag = 0.3f;
  s.startSize = 0.35f;
  s.endSize = 0.12f;
  s.startColor = Color(0.95f, 0.98f, 1.0f, 1.0f);
  s.endColor = Color(0.5f, 0.8f, 1.0f, 0);
  return s;
}

ParticleSettings ConfettiLook(const std::vector<Color>& colours, bool keepFalling) {
  ParticleSettings s;
  s.burstCount = 80;
  s.ratePerSecond = keepFalling ? 20 : 0;
  // Before the first pieces die at 1.5 s, 80 + 20 * 1.5 = 110 can be alive.
  s.maxParticles = 120;
  s.lifetimeMin = 1.5f;
  s.lifetimeMax = 2.5f;
  s.spawnHalfExtents = Vec3(1, 0.3f, 1);
  s.coneDegrees = 50;
  s.speedMin = 4;
  s.speedMax = 8;
  s.gravity = Vec3(0, -6, 0);
  s.drag = 1.5f;
  s.startSize = 0.15f;
  s.endSize = 0.12f;
  s.startColor = Color(1, 1, 1, 1);
  s.endColor = Color(1, 1, 1, 0);
  s.palette = colours;
  return s;
}

}  // namespace content
