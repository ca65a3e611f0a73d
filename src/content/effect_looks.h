#pragma once
// The looks of the game's particle effects. Offsets and spawn boxes are in the
// effect object's frame: for the effects riding on the character that is its
// unscaled frame (3 units tall, feet at y = -1.5), shrunk by its scale of 0.3
// at rest and grown to 0.5 or 1 in fever. Speeds and sizes are world units.
// While running the character covers about 25 units a second, so world-space
// puffs are left behind within a fraction of a second: that is the trail.
#include <vector>

#include "platform/math.h"
#include "platform/particle_emitter.h"

namespace content {

// Small grey-beige puffs kicked up at the feet while running.
platform::ParticleSettings RunDustLook();
// A thicker orange-grey trail behind the character in fever.
platform::ParticleSettings FeverSmokeLook();
// Bright orange and yellow tongues flickering up around the character.
platform::ParticleSettings FeverFlameLook();
// Sparkles rising off the character as the fever gauge fills.
platform::ParticleSettings FeverGainLook();
// White streaks rushing past from ahead towards the camera.
platform::ParticleSettings FeverWindLook();
// Where the splash bursts from its object. The game places the object 5
// left, 8.5 below and 8 behind the character at the moment of a death; this
// puts the burst on the water (y -4.5) 4.8 left of the track's middle and 3
// behind, where the figure, thrown back and off the side, drops in.
extern const platform::Vec3 kSplashOffset;
// The splash: a burst and, while shown, spray that keeps falling back.
platform::ParticleSettings SplashLook();
// Confetti in `colours`; `keepFalling` adds a steady shower after the burst.
platform::ParticleSettings ConfettiLook(const std::vector<platform::Color>& colours, bool keepFalling);

}  // namespace content
