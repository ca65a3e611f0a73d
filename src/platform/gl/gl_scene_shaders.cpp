/*
 * Holds the GLSL text that paints the sky, the instanced meshes and the round sprites. The
 * lighting block comes first in a program's text, since the stages below it call its helpers and
 * read its uniforms without declaring them. Vertex stages do the work that changes slowly, such as
 * sky colour, mesh fog and stripe position, and hand it on through the `v` variables; fragment
 * stages add what changes from pixel to pixel. uHorizon ties the passes together: the sky starts
 * from it, and fogged surfaces fade to it, so the passes of one frame need the same value.
 */
#include "platform/gl/gl_scene_shaders.h"

namespace platform {

// Declarations and functions only, with no main. FogAmount uses 1.442695 = 1 / ln 2 to turn exp2
// into a power of e: at twice uFogDistance the result is 1 - e^-4, about 0.98. uFogDistance must
// not be zero, as it is divided by. HalfwayCosine can be negative, and the powers are even, so a
// caller has to clamp it at 0 first or surfaces facing away would shine. Its 1e-6 floor covers an
// eye direction exactly opposite the sun, where the half-way vector has no length.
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
// The cosine between n and the half-way vector of the sun and the eye
// directions (both unit length), without normalising that vector: its
// length is sqrt(2 + 2 sun.eye), so one inverse square root does.
float HalfwayCosine(vec3 n, vec3 toEye) {
  return (dot(n, uSunDir) + dot(n, toEye)) * inversesqrt(max(2.0 + 2.0 * dot(uSunDir, toEye), 1e-6));
}
// x^128 by squaring, for the sea's sharp sun glints.
float Pow128(float x) {
  float x2 = x * x;
  float x4 = x2 * x2;
  float x16 = x4 * x4 * x4 * x4;
  float x64 = x16 * x16 * x16 * x16;
  return x64 * x64;
}
// Fog from the squared distance to the eye (no square root):
// 1 - e^-(d/D)^2, as exp2 of a scaled square.
float FogAmount(float squaredDistance) {
  return 1.0 - exp2(squaredDistance * (-1.442695 / (uFogDistance * uFogDistance)));
}
vec3 Fog(vec3 colour, vec3 world) {
  vec3 d = world - uCameraPos;
  return mix(colour, uHorizon, FogAmount(dot(d, d)));
}
)";

// Vertex 32, for example, is corner 2 of cell 5: column 1, row 1, with cx = cy = 1, so its point
// is (2/4, 2/48) * 2 - 1 = (0, -0.917). Neighbouring cells compute a shared corner from the same
// numbers, so no seam shows. Depth is that of the far plane, so the depth test must accept
// equality with a buffer cleared to 1. All six vertices of a cell test the same four corners and
// so agree on collapsing it; if they disagreed, a triangle would be stretched to the screen's
// centre. Collapsing relies on a clear to uHorizon.
const char* const kSkyVertexShader = R"(
uniform mat4 uInverseViewProj;
out vec3 vColour;
// The screen in kSkyColumns x kSkyRows cells, two triangles each, made from
// gl_VertexID alone. The colour is worked out at the corners and the pixels
// only blend it: the sky is a smooth gradient, and a pixel of it costs next
// to nothing however large the screen.
const int kSkyColumns = 4;
const int kSkyRows = 48;

// A screen point's sky colour: deepest blue straight up, the lower sky pale
// for longer, as on a clear day, and a soft glow around the sun.
vec3 SkyColour(vec2 p) {
  // Points on the near and far planes: their difference is the view ray.
  vec4 nearPoint = uInverseViewProj * vec4(p, -1.0, 1.0);
  vec4 farPoint = uInverseViewProj * vec4(p, 1.0, 1.0);
  vec3 ray = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float up = clamp(ray.y, 0.0, 1.0);
  vec3 colour = mix(uHorizon, uZenith, pow(up, 0.6));
  return colour + vec3(1.0, 0.95, 0.8) * 0.25 * Pow24(max(dot(ray, uSunDir), 0.0));
}

vec2 CornerPoint(int cell, int cx, int cy) {
  return vec2(float(cell % kSkyColumns + cx) / float(kSkyColumns),
              float(cell / kSkyColumns + cy) / float(kSkyRows)) * 2.0 - 1.0;
}

void main() {
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  // Corners of a cell: (0,0) (1,0) (1,1), (0,0) (1,1) (0,1).
  int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = CornerPoint(cell, cx, cy);
  vColour = SkyColour(p);
  gl_Position = vec4(p, 1.0, 1.0);
  // A cell that is the horizon's colour at all four corners is that colour
  // all over, which the clear already left there: below the horizon, most
  // of the screen. Every vertex of such a cell goes to one point, so its
  // triangles have no area and no pixel of it is even depth-tested.
  vec3 most = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    vec3 d = abs(SkyColour(CornerPoint(cell, i & 1, i >> 1)) - uHorizon);
    most = max(most, d);
  }
  if (max(most.r, max(most.g, most.b)) < 0.5 / 255.0) gl_Position = vec4(0.0, 0.0, 1.0, 1.0);
}
)";

// Every sky vertex has w = 1, so the colour blends linearly across the screen with no perspective
// correction. Fog is not applied, as the gradient already ends in the horizon's colour.
const char* const kSkyFragmentShader = R"(
in vec3 vColour;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColour, 1.0); }
)";

// aFlags is a bit set stored as a float: 3.0 means striped and waving. The swell is taken from
// world x and z after the model matrix, so neighbouring instances move together at a shared edge.
// It leaves vNormal alone; the WATER fragment code makes its own normal. vNormal is not unit
// length and must be normalised per pixel. An edge 0.7 units long along x moves vStripe by 0.7 /
// 0.35 = 2, two full stripe periods. vCalm is 1 at the eye and 0.5 at 35 units. WATER must be
// defined for both stages or neither, as the fragment stage reads vCalm.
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
out float vStripe;
flat out vec4 vColor;  // flat: one per instance, so no pixel pays to interpolate them
flat out float vFlags;
// The fog, worked out per vertex: it changes so slowly with distance that
// across a 30-unit track segment the straight blend between its ends stays
// within a fifth of a colour step of the exact curve, and a pixel is spared
// an exp2.
out float vFog;
#ifdef WATER
out float vCalm;
#endif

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
  // Across the diagonal bands, in object space at world size: stripes stick
  // to the block as it turns and keep the same width on blocks of any size.
  // Linear in the position, so interpolating it is exact.
  vec3 stripeSpace = aPosition * scale;
  vStripe = (stripeSpace.x + stripeSpace.y + stripeSpace.z) / 0.35;
  vWorld = world.xyz;
  vColor = aColor;
  vFlags = aFlags;
  vec3 toEye = uCameraPos - world.xyz;
  float squared = dot(toEye, toEye);
  vFog = FogAmount(squared);
#ifdef WATER
  // Ripples shrink below a pixel far away and would only flicker there, so
  // they calm down with distance and the far sea is the smooth swell.
  vCalm = 35.0 / (35.0 + sqrt(squared));
#endif
  gl_Position = uViewProj * world;
}
)";

// Fog is mixed in last, so highlights and glints fade with distance too, while alpha keeps its
// unfogged value. The spot light's axis points away from the lamp. With range 10, uLightPos.w is
// 0.01, and a surface 5 units away gets a fade of 1 - 25 * 0.01 = 0.75; at 10 units it gets none.
// With an outer cosine of 0.8 and an inner one of 0.9, a cosine of 0.85 gives half the cone's
// strength. Stripes are darkest where vStripe is whole and plain half-way between. CheapCos takes
// cycles, not radians: 0, 0.25 and 0.5 give 1, 0 and -1.
const char* const kMeshFragmentShader = R"(
uniform float uTime;
in vec3 vWorld;
in vec3 vNormal;
in float vStripe;
flat in vec4 vColor;
flat in float vFlags;
in float vFog;
layout(location = 0) out vec4 fragColor;

vec3 Lit(vec3 base, vec3 n) {
  float sun = max(dot(n, uSunDir), 0.0);
  vec3 ambient = mix(vec3(0.38, 0.4, 0.46), vec3(0.52, 0.58, 0.68), n.y * 0.5 + 0.5);
  return base * (ambient + vec3(0.52, 0.5, 0.46) * sun);
}

#ifdef WATER
// A cosine's shape from a smoothed triangle wave: a handful of multiplies
// where cos() costs a range reduction and a long polynomial on a software
// rasteriser (and fill rate on a phone). Within 2 % of the real thing.
vec4 CheapCos(vec4 cycles) {
  vec4 tri = 4.0 * abs(fract(cycles) - 0.5) - 1.0;
  return tri * (1.5 - 0.5 * tri * tri);
}

// Ripples over the swell: the slope of four short travelling waves, 3.1,
// 2.3, 1.7 and 1.1 units long, each moving at deep water's speed for its
// length, all as wide in slope (0.081).
vec2 RippleSlope(vec2 p, float t) {
  const vec4 dirX = vec4(0.8, -0.5, 0.2, -0.95);
  const vec4 dirZ = vec4(0.6, 0.87, -0.98, -0.3);
  const vec4 lengths = vec4(3.1, 2.3, 1.7, 1.1);
  // Phase in cycles: along the wave's direction over its length, plus
  // sqrt(g k) / 2 pi cycles a second.
  vec4 cycles = (p.x * dirX + p.y * dirZ) / lengths + t * sqrt(9.8 / (6.2832 * lengths));
  vec4 c = CheapCos(cycles) * 0.081;
  return vec2(dot(c, dirX), dot(c, dirZ));
}

in float vCalm;

void main() {
  vec3 toEye = normalize(uCameraPos - vWorld);
  vec2 slope = vCalm * RippleSlope(vWorld.xz, uTime);
  vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
  vec3 colour = Lit(vColor.rgb, n);
  // The sky's reflection at grazing angles, and sharp sun glints.
  float rim = 1.0 - max(dot(n, toEye), 0.0);
  float fresnel = (rim * rim) * (rim * rim);
  colour = mix(colour, uHorizon, 0.6 * fresnel);
  float glint = Pow128(max(HalfwayCosine(n, toEye), 0.0));
  colour += vec3(1.0, 0.97, 0.9) * 1.2 * glint;
  float alpha = min(1.0, vColor.a + fresnel * 0.3 + glint);
  fragColor = vec4(mix(colour, uHorizon, vFog), alpha);
}
#else
// The spot light nearest to what the camera looks at (the renderer picks
// it; black when there is none): its position and 1 / range^2; the cone's
// axis and the cosine of its outer edge; its colour times intensity and
// 1 / (cos inner - cos outer). One light keeps a pixel's price low on a
// software rasteriser; the lamps stand far enough apart that the nearest
// one is the one seen.
uniform vec4 uLightPos;
uniform vec4 uLightDir;
uniform vec4 uLightColour;
vec3 SpotLight(vec3 n, vec3 world) {
  vec3 toLight = uLightPos.xyz - world;
  float squared = dot(toLight, toLight);
  // Both cosines from the unnormalised vector and one inverse length.
  float inverse = inversesqrt(squared);
  float cone = clamp((-dot(toLight, uLightDir.xyz) * inverse - uLightDir.w) * uLightColour.w, 0.0, 1.0);
  float fade = max(1.0 - squared * uLightPos.w, 0.0);
  return uLightColour.rgb * (max(dot(n, toLight), 0.0) * inverse * cone * fade);
}

void main() {
  // Rounded: an interpolated constant may arrive a hair below its value.
  bool striped = (int(vFlags + 0.5) & 1) != 0;
  vec3 n = normalize(vNormal);
  vec3 base = vColor.rgb;
  // Diagonal bands 0.35 units apart; the edge is blurred over one pixel so
  // distant blocks show a steady tone instead of crawling stripes.
  if (striped) {
    float s = vStripe;
    float w = max(fwidth(s), 1e-4);
    float band = smoothstep(0.5 - w, 0.5 + w, abs(fract(s) - 0.5) * 2.0);
    base *= mix(1.0, 0.45, band);
  }
  vec3 colour = Lit(base, n) + base * SpotLight(n, vWorld);
  // A soft highlight.
  colour += vec3(0.12) * Pow24(max(HalfwayCosine(n, normalize(uCameraPos - vWorld)), 0.0));
  fragColor = vec4(mix(colour, uHorizon, vFog), vColor.a);
}
#endif
)";

// The size in aCentreSize.w means different things per kind. For a corner coordinate of 1 and a
// size of 2, a billboard reaches 1 unit from its centre and a shadow 2 units. Shadows lie in the
// world's horizontal plane and do not tilt with a slope. vCorner goes on unscaled, so the fragment
// stage can measure its radius without knowing the size.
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

// Alpha has fallen to 0 at r = 1, so the discard cuts the quad to a circle without a visible edge.
// At r = 0.6 a shadow keeps half its alpha and a billboard about 0.82, as its fade starts only at
// 0.45. Shadows ignore the instance's rgb and take no fog; only their alpha counts.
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
