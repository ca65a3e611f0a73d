/*
 * Holds the GLSL text for the sky, the meshes and the sprites as plain strings; nothing is
 * compiled here. A vertex shader places its geometry and hands values by name to the fragment
 * shader that follows it, so an out and its matching in must change together. The fragment shaders
 * call helpers and read uniforms that only the lighting text declares, so that text has to precede
 * them in the compiled source. Distant surfaces fade to uHorizon, the colour the sky has at eye
 * level, which hides where they end.
 */
#include "platform/desktop/gl_scene_shaders.h"

namespace platform {

// Has no main: it is a shared prefix for the fragment shaders. Fog grows with the square of
// distance, so near things stay clear: about 22% at half of uFogDistance, 63% at it and 98% at
// twice it. uFogDistance must not be zero.
const char* const kSceneLightingGlsl = R"(
uniform vec3 uCameraPos;
uniform vec3 uSunDir;        // towards the sun, unit length
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform float uFogDistance;  // fog is ~63% at this distance
// x^24 by squaring: a handful of multiplies where pow() costs a log and an exp.
float Pow24(float x) {
  float x2 = x * x;
  float x8 = x2 * x2 * x2 * x2;
  return x8 * x8 * x8;
}
vec3 Fog(vec3 colour, vec3 world) {
  float d = length(world - uCameraPos) / uFogDistance;
  return mix(colour, uHorizon, 1.0 - exp(-d * d));
}
)";

// Needs no vertex buffer, just a draw of three vertices with ids 0 to 2: id 1 gives x = 1 * 4 - 1
// = 3, id 2 gives y = 2 * 2 - 1 = 3. Depth comes out as exactly 1, the far plane, so the sky
// passes against a depth buffer cleared to 1 only if the test accepts equal values. vRay is not
// unit length.
const char* const kSkyVertexShader = R"(
uniform mat4 uInverseViewProj;
out vec3 vRay;
void main() {
  // (-1,-1), (3,-1), (-1,3): one triangle that covers the whole screen.
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  // Points on the near and far planes move linearly with the screen
  // position, so their difference interpolates exactly across the triangle
  // and the pixels need no matrix of their own.
  vec4 nearPoint = uInverseViewProj * vec4(p, -1.0, 1.0);
  vec4 farPoint = uInverseViewProj * vec4(p, 1.0, 1.0);
  vRay = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Clamping ray.y gives everything below eye level the plain horizon colour and keeps pow() away
// from negative bases. The max() in the glow matters because an even power would light a second
// sun on the opposite side. The glow adds 0.25 to red facing the sun and about 0.11 at 15 degrees
// from it.
const char* const kSkyFragmentShader = R"(
in vec3 vRay;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 ray = normalize(vRay);
  // Deepest blue straight up; the lower sky stays pale for longer, as on a clear day.
  float up = clamp(ray.y, 0.0, 1.0);
  vec3 colour = mix(uHorizon, uZenith, pow(up, 0.6));
  // A soft glow around the sun.
  colour += vec3(1.0, 0.95, 0.8) * 0.25 * Pow24(max(dot(ray, uSunDir), 0.0));
  fragColor = vec4(colour, 1.0);
}
)";

// Attributes 2 to 5 are the model matrix's columns. aFlags carries bits in a float: 1 for stripes,
// 2 for swell, 3 for both. Swell is taken from the world position after the model transform, so
// neighbouring pieces meet without a gap. The normal trick holds only for rotation times scale,
// without shear: with scale (2,1,1), normal (1,1,0) is divided to (0.25,1,0) and the matrix makes
// it (0.5,1,0) before rotation. The floor of 1e-8 covers a zero scale.
const char* const kMeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aFlags;
uniform mat4 uViewProj;
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vStripeSpace;
out vec4 vColor;
out float vFlags;

// The long swell of the sea, in world units: 0.25 high at most.
float Swell(vec2 p, float t) {
  return 0.15 * sin(dot(p, vec2(0.21, 0.13)) + 1.1 * t) + 0.1 * sin(dot(p, vec2(-0.09, 0.27)) + 1.6 * t);
}

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  if ((int(aFlags + 0.5) & 2) != 0) world.y += Swell(world.xz, uTime);
  vec3 scale = vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
  // Rotation times scale has this inverse transpose for normals: no inverse() per vertex.
  vNormal = mat3(model) * (aNormal / max(scale * scale, vec3(1e-8)));
  // Object space at world size: stripes stick to the block as it turns and
  // keep the same width on blocks of any size.
  vStripeSpace = aPosition * scale;
  vWorld = world.xyz;
  vColor = aColor;
  vFlags = aFlags;
  gl_Position = uViewProj * world;
}
)";

// One text for two programs: defining WATER ahead of it selects the sea, otherwise solid blocks
// are drawn. Lit expects a unit normal. Each ripple's k times its length is 6.2832, so all four
// waves tilt the surface equally, by about 0.08 at most; calm halves that at 35 units. For
// stripes, s = 0 gives band 1 and the dark 0.45 tone, s = 0.5 gives band 0 and the full colour.
// The floor on w keeps the two smoothstep edges apart.
const char* const kMeshFragmentShader = R"(
uniform float uTime;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vStripeSpace;
in vec4 vColor;
in float vFlags;
layout(location = 0) out vec4 fragColor;

vec3 Lit(vec3 base, vec3 n) {
  float sun = max(dot(n, uSunDir), 0.0);
  vec3 ambient = mix(vec3(0.38, 0.4, 0.46), vec3(0.52, 0.58, 0.68), n.y * 0.5 + 0.5);
  return base * (ambient + vec3(0.52, 0.5, 0.46) * sun);
}

#ifdef WATER
// Ripples over the swell: the slope of a few short travelling waves.
vec3 RippleNormal(vec2 p, float t) {
  vec2 slope = vec2(0.0);
  vec2 dirs[4] = vec2[4](vec2(0.8, 0.6), vec2(-0.5, 0.87), vec2(0.2, -0.98), vec2(-0.95, -0.3));
  float lengths[4] = float[4](3.1, 2.3, 1.7, 1.1);
  for (int i = 0; i < 4; ++i) {
    float k = 6.2832 / lengths[i];
    float phase = k * dot(dirs[i], p) + sqrt(9.8 * k) * t;
    slope += 0.04 * k * cos(phase) * dirs[i] * (lengths[i] / 3.1);
  }
  return normalize(vec3(-slope.x, 1.0, -slope.y));
}

void main() {
  vec3 toEye = uCameraPos - vWorld;
  float distance = length(toEye);
  toEye /= distance;
  // Ripples shrink below a pixel far away and would only flicker there, so
  // they calm down with distance and the far sea is the smooth swell.
  float calm = 1.0 / (1.0 + distance / 35.0);
  vec3 n = normalize(normalize(vNormal) + calm * (RippleNormal(vWorld.xz, uTime) - vec3(0.0, 1.0, 0.0)));
  vec3 colour = Lit(vColor.rgb, n);
  // The sky's reflection at grazing angles, and sharp sun glints.
  float rim = 1.0 - max(dot(n, toEye), 0.0);
  float fresnel = (rim * rim) * (rim * rim);
  colour = mix(colour, uHorizon, 0.6 * fresnel);
  vec3 h = normalize(uSunDir + toEye);
  float glint = pow(max(dot(n, h), 0.0), 120.0);
  colour += vec3(1.0, 0.97, 0.9) * 1.2 * glint;
  float alpha = min(1.0, vColor.a + fresnel * 0.3 + glint);
  float d = distance / uFogDistance;
  fragColor = vec4(mix(colour, uHorizon, 1.0 - exp(-d * d)), alpha);
}
#else
void main() {
  // Rounded: an interpolated constant may arrive a hair below its value.
  bool striped = (int(vFlags + 0.5) & 1) != 0;
  vec3 n = normalize(vNormal);
  vec3 base = vColor.rgb;
  // Diagonal bands 0.35 units apart; the edge is blurred over one pixel so
  // distant blocks show a steady tone instead of crawling stripes.
  if (striped) {
    float s = (vStripeSpace.x + vStripeSpace.y + vStripeSpace.z) / 0.35;
    float w = max(fwidth(s), 1e-4);
    float band = smoothstep(0.5 - w, 0.5 + w, abs(fract(s) - 0.5) * 2.0);
    base *= mix(1.0, 0.45, band);
  }
  vec3 colour = Lit(base, n);
  vec3 h = normalize(uSunDir + normalize(uCameraPos - vWorld));
  // A soft highlight.
  colour += vec3(0.12) * Pow24(max(dot(n, h), 0.0));
  fragColor = vec4(Fog(colour, vWorld), vColor.a);
}
#endif
)";

// aKind above 0.5 turns the sprite to face the camera; otherwise it lies flat in the xz plane.
// With corners at -1 and 1, aCentreSize.w is the full width of a facing sprite but the half width
// of a flat one: a value of 2 spans 2 units and 4 units.
const char* const kSpriteVertexShader = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out float vKind;
out vec3 vWorld;
void main() {
  vec3 world;
  if (aKind > 0.5) {
    world = aCentreSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (0.5 * aCentreSize.w);
  } else {
    // Lifted 2 cm over the surface: enough to win the depth test against it
    // at the course's distances, too little to see a gap.
    world = aCentreSize.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aCentreSize.w + vec3(0.0, 0.02, 0.0);
  }
  vCorner = aCorner;
  vColor = aColor;
  vKind = aKind;
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Cuts the square to a disc. Flat sprites ignore the colour and come out black, with vColor.a as
// their strength, so they darken what is below only with alpha blending on; at r = 0.6 half of it
// is left.
const char* const kSpriteFragmentShader = R"(
in vec2 vCorner;
in vec4 vColor;
in float vKind;
in vec3 vWorld;
layout(location = 0) out vec4 fragColor;
void main() {
  float r = length(vCorner);
  if (r > 1.0) discard;
  if (vKind > 0.5) {
    fragColor = vec4(Fog(vColor.rgb, vWorld), vColor.a * (1.0 - smoothstep(0.45, 1.0, r)));
  } else {
    // Darkest in the middle, fading out well before the rim.
    fragColor = vec4(0.0, 0.0, 0.0, vColor.a * (1.0 - smoothstep(0.2, 1.0, r)));
  }
}
)";

}  // namespace platform
