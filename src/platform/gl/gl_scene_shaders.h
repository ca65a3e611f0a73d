#pragma once
// GLSL of the scene renderer, without #version (see gl_shader.h).
//
// Shared look: a directional sun with a sky/ground ambient, and distance fog
// that fades everything into the horizon colour of the sky gradient, so the
// far end of the course melts into the sky instead of being cut at the far
// plane. World units throughout; `uTime` is game seconds.

namespace platform {

// Uniforms and the helpers (fog, Pow24) of the lit passes; goes before each
// source below except the sky's fragment shader.
extern const char* const kSceneLightingGlsl;

// Sky: a screen-filling grid from gl_VertexID (4 x 48 cells, 1,152
// vertices); the colour follows the elevation of the view ray at each
// corner and is blended across the cells.
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

// Instanced unit meshes. Per instance: model matrix (locations 2..5), colour
// (6) and cue flags (7: +1 striped, +2 waves). The fragment shader is built
// twice: with WATER defined it shades the sea (ripples, sky reflection, sun
// glints), without it the solid bodies (stripes, a soft highlight).
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;

// Instanced quads for blob shadows (flat on the surface) and billboards
// (facing the camera). Per instance: centre and size (1), colour (2), kind
// (3: 0 shadow, 1 billboard).
extern const char* const kSpriteVertexShader;
extern const char* const kSpriteFragmentShader;

}  // namespace platform
