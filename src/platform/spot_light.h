#pragma once
// A spot light hanging in the scene: it lights the solid bodies within its
// cone, on top of the sun. Its object places it and turns it (a swinging
// lamp is a rotation tween on the object); the cone points along
// `localDirection` in the object's own frame.
//
// The renderer takes the light nearest to what the camera looks at, so a
// scene may hold many and pay for one per pixel.
#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class SpotLight : public Component {
 public:
  Color color{1.0f, 0.9f, 0.7f, 1.0f};
  float intensity = 1.0f;        // added to the sun's 0.5 at the cone's centre
  float range = 40.0f;           // world units; the light fades to nothing there
  float innerDegrees = 14.0f;    // half-angle of the fully lit core
  float outerDegrees = 26.0f;    // half-angle where the cone's edge has faded out
  Vec3 localDirection{0, -1, 0};  // unit length, in the object's frame
};

}  // namespace platform
