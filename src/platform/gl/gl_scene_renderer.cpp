#include "platform/gl/gl_scene_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <string>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/gl_scene_shaders.h"
#include "platform/gl/gl_shader.h"
#include "platform/gl/gl_unit_meshes.h"

namespace platform {
namespace {

constexpr float kNear = 0.3f;
constexpr float kFar = 400.0f;
// A bright day: pale at the horizon, a deeper blue overhead. The fog takes
// the horizon colour so far geometry melts into the sky.
constexpr Vec3 kHorizon(0.80f, 0.91f, 0.98f);
constexpr Vec3 kZenith(0.22f, 0.50f, 0.90f);
// Distance (world units) at which the fog has taken ~63%: the far end of a
// nine-pattern course (~150 units) fades, the next walls stay crisp.
constexpr float kFogDistance = 190.0f;
// The sky's grid (see its vertex shader): 4 x 48 cells of two triangles.
constexpr GLsizei kSkyVertices = 4 * 48 * 6;
// Spot lights a pixel pays for (the mesh shader takes one).
constexpr GLsizei kMaxLights = 1;
constexpr float kStripedFlag = 1.0f;
constexpr float kWavesFlag = 2.0f;

Vec3 SunDirection() { return glm::normalize(Vec3(0.35f, 0.85f, -0.45f)); }

constexpr MeshKind kKinds[] = {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Capsule,
                               MeshKind::Plane};

size_t KindIndex(MeshKind kind) { return static_cast<size_t>(kind); }

void Uniform3(GLint location, const Vec3& v) { glUniform3f(location, v.x, v.y, v.z); }

}  // namespace

SceneRenderer::~SceneRenderer() { Release(); }

void SceneRenderer::Release() {
  for (GLuint* program : {&skyProgram_, &meshProgram_, &waterProgram_, &spriteProgram_}) {
    if (*program) glDeleteProgram(*program);
    *program = 0;
  }
  for (MeshBuffers& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    const GLuint buffers[] = {m.vertices, m.indices, m.instances};
    if (m.vertices) glDeleteBuffers(3, buffers);
    m = MeshBuffers{};
  }
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (spriteVao_) {
    glDeleteVertexArrays(1, &spriteVao_);
    const GLuint buffers[] = {spriteCorners_, spriteInstances_};
    glDeleteBuffers(2, buffers);
  }
  emptyVao_ = spriteVao_ = spriteCorners_ = spriteInstances_ = 0;
}

bool SceneRenderer::Init(std::string& error) {
  Release();
  const std::string lighting = kSceneLightingGlsl;
  skyProgram_ = BuildProgram("sky", lighting + kSkyVertexShader, kSkyFragmentShader, error);
  if (skyProgram_) meshProgram_ = BuildProgram("mesh", lighting + kMeshVertexShader, lighting + kMeshFragmentShader, error);
  if (meshProgram_) {
    const std::string water = "#define WATER 1\n" + lighting;
    waterProgram_ = BuildProgram("water", water + kMeshVertexShader, water + kMeshFragmentShader, error);
  }
  if (waterProgram_) {
    spriteProgram_ = BuildProgram("sprite", lighting + kSpriteVertexShader, lighting + kSpriteFragmentShader, error);
  }
  if (!spriteProgram_) {
    error = "scene renderer: " + error;
    Release();
    return false;
  }
  const auto lookUp = [](GLuint program, Uniforms& u) {
    u.viewProj = glGetUniformLocation(program, "uViewProj");
    u.time = glGetUniformLocation(program, "uTime");
    u.cameraPos = glGetUniformLocation(program, "uCameraPos");
    u.sunDir = glGetUniformLocation(program, "uSunDir");
    u.horizon = glGetUniformLocation(program, "uHorizon");
    u.zenith = glGetUniformLocation(program, "uZenith");
    u.fogDistance = glGetUniformLocation(program, "uFogDistance");
    u.inverseViewProj = glGetUniformLocation(program, "uInverseViewProj");
    u.cameraRight = glGetUniformLocation(program, "uCameraRight");
    u.cameraUp = glGetUniformLocation(program, "uCameraUp");
    u.lightPos = glGetUniformLocation(program, "uLightPos");
    u.lightDir = glGetUniformLocation(program, "uLightDir");
    u.lightColour = glGetUniformLocation(program, "uLightColour");
  };
  lookUp(skyProgram_, skyUniforms_);
  lookUp(meshProgram_, meshUniforms_);
  lookUp(waterProgram_, waterUniforms_);
  lookUp(spriteProgram_, spriteUniforms_);

  glGenVertexArrays(1, &emptyVao_);

  for (MeshKind kind : kKinds) {
    const UnitMeshData data = MakeUnitMesh(kind);
    MeshBuffers& m = meshes_[KindIndex(kind)];
    glGenVertexArrays(1, &m.vao);
    GLuint buffers[3];
    glGenBuffers(3, buffers);
    m.vertices = buffers[0];
    m.indices = buffers[1];
    m.instances = buffers[2];
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    for (GLuint location = 2; location <= 7; ++location) {
      glEnableVertexAttribArray(location);
      glVertexAttribDivisor(location, 1);
    }
    PointInstanceAttributes(0);
  }

  glGenVertexArrays(1, &spriteVao_);
  GLuint spriteBuffers[2];
  glGenBuffers(2, spriteBuffers);
  spriteCorners_ = spriteBuffers[0];
  spriteInstances_ = spriteBuffers[1];
  glBindVertexArray(spriteVao_);
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, spriteCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, spriteInstances_);
  const GLsizei stride = sizeof(SpriteData);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteData, centreSize)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteData, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteData, kind)));
  for (GLuint location = 1; location <= 3; ++location) glVertexAttribDivisor(location, 1);
  glBindVertexArray(0);

  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    error = "scene renderer: GL error " + std::to_string(status) + " while making buffers";
    Release();
    return false;
  }
  WarmUp();
  return true;
}

void SceneRenderer::WarmUp() {
  // A software driver (and many phone drivers) compiles a program's final
  // code at its first draw in each state: done in the game's first frame,
  // that stalls the switch from the splash. One small frame with every kind
  // of pass, drawn before the first real frame (which clears it), does it here.
  RenderList list;
  MeshInstance m;
  list.meshes.push_back(m);  // opaque
  m.waves = true;
  m.color.a = 0.8f;
  list.meshes.push_back(m);  // the sea
  m.waves = false;
  list.meshes.push_back(m);  // other translucent
  list.shadows.push_back({});
  list.billboards.push_back({});
  CameraPose camera;
  camera.position = Vec3(0, 0, -3);
  Draw(list, camera, 4, 4, 0.0);
  glFinish();
}

void SceneRenderer::PointInstanceAttributes(size_t firstInstance) const {
  // GL 3.3 and GLES 3.0 have no base-instance draw, so the translucent part
  // of a kind's buffer is reached by moving the attribute pointers instead.
  const GLsizei stride = sizeof(InstanceData);
  const size_t base = firstInstance * sizeof(InstanceData);
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, model) + column * 4 * sizeof(float)));
  }
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
  glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(InstanceData, flags)));
}

Mat4 SceneRenderer::ViewProjection(const CameraPose& camera, float aspect) {
  const Vec3 forward = camera.rotation * Vec3(0, 0, 1);
  const Vec3 up = camera.rotation * Vec3(0, 1, 0);
  const Mat4 view = glm::lookAtLH(camera.position, camera.position + forward, up);
  const Mat4 projection = glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, kNear, kFar);
  return projection * view;
}

void SceneRenderer::SortInstances(const RenderList& list, const Vec3& eye) {
  for (auto& v : instances_) v.clear();
  opaque_.clear();
  water_.clear();
  translucent_.clear();
  const auto append = [this](const MeshInstance& m) {
    InstanceData d;
    std::memcpy(d.model, glm::value_ptr(m.model), sizeof(d.model));
    d.color[0] = m.color.r;
    d.color[1] = m.color.g;
    d.color[2] = m.color.b;
    d.color[3] = m.color.a;
    d.flags = (m.striped ? kStripedFlag : 0.0f) + (m.waves ? kWavesFlag : 0.0f);
    instances_[KindIndex(m.mesh)].push_back(d);
  };
  for (const MeshInstance& m : list.meshes) {
    const Vec3 d = Vec3(m.model[3]) - eye;
    const float distance = glm::dot(d, d);
    if (m.waves) {
      water_.emplace_back(distance, &m);
    } else if (m.color.a >= 1.0f) {
      opaque_.emplace_back(distance, &m);
    } else {
      translucent_.emplace_back(distance, &m);
    }
  }
  // Opaque near to far: the software rasteriser skips shading a fragment that
  // fails the depth test, so what is drawn first hides the rest for free.
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Translucent far to near, so each surface blends over what lies behind it
  // (exact between instances of one kind; kinds are drawn one after another).
  const auto farFirst = [](const auto& a, const auto& b) { return a.first > b.first; };
  std::stable_sort(water_.begin(), water_.end(), farFirst);
  std::stable_sort(translucent_.begin(), translucent_.end(), farFirst);
  for (const auto& [distance, m] : opaque_) append(*m);
  for (size_t k = 0; k < kMeshKinds; ++k) opaqueEnd_[k] = instances_[k].size();
  for (const auto& [distance, m] : water_) append(*m);
  for (size_t k = 0; k < kMeshKinds; ++k) waterEnd_[k] = instances_[k].size();
  for (const auto& [distance, m] : translucent_) append(*m);
}

void SceneRenderer::SetSceneUniforms(const Uniforms& u, const CameraPose& camera, const Mat4& viewProj) const {
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  Uniform3(u.cameraPos, camera.position);
  Uniform3(u.sunDir, SunDirection());
  Uniform3(u.horizon, kHorizon);
  Uniform3(u.zenith, kZenith);
  glUniform1f(u.fogDistance, kFogDistance);
}

void SceneRenderer::Draw(const RenderList& list, const CameraPose& camera, int pixelWidth, int pixelHeight,
                         double seconds) {
  drawCalls_ = 0;
  if (pixelWidth <= 0 || pixelHeight <= 0 || !meshProgram_) return;
  const Mat4 viewProj = ViewProjection(camera, static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight));

  glViewport(0, 0, pixelWidth, pixelHeight);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // The sea blends over this where nothing opaque lies under it: the sky's
  // colour at and below the horizon, which the sky pass then never shades.
  glClearColor(kHorizon.x, kHorizon.y, kHorizon.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // The meshes wind counter-clockwise by the right-hand rule; the scene is
  // left-handed, which mirrors that to clockwise on screen. Culling the backs
  // also keeps a translucent body from blending its far side in twice.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  SortInstances(list, camera.position);
  // Game time wraps at an hour so float precision in the shader stays fine;
  // the jump is a single frame in a session that long.
  const float wrapped = static_cast<float>(std::fmod(seconds, 3600.0));
  PrepareMeshes(camera, viewProj, wrapped);
  SetLights(list, camera);
  DrawMeshRange(MeshRange::Opaque);
  DrawMeshRange(MeshRange::Water);

  // The sky last of the solid things, at the far plane: only pixels that
  // nothing above has covered pass the depth test and run its shader.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glUseProgram(skyProgram_);
  SetSceneUniforms(skyUniforms_, camera, viewProj);
  glUniformMatrix4fv(skyUniforms_.inverseViewProj, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, kSkyVertices);
  ++drawCalls_;
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);

  DrawMeshRange(MeshRange::Translucent);
  DrawSprites(list, camera, viewProj);

  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

void SceneRenderer::SetLights(const RenderList& list, const CameraPose& camera) {
  // What the camera looks at in detail lies some 25 units ahead; lights are
  // ranked by how far their foot (on the ground plane) is from there.
  const Vec3 focus = camera.position + camera.rotation * Vec3(0, 0, 25);
  lights_.clear();
  for (const LightInstance& l : list.lights) {
    const Vec2 d(l.position.x - focus.x, l.position.z - focus.z);
    lights_.emplace_back(glm::dot(d, d), &l);
  }
  const size_t used = std::min<size_t>(kMaxLights, lights_.size());
  std::partial_sort(lights_.begin(), lights_.begin() + static_cast<std::ptrdiff_t>(used), lights_.end(),
                    [](const auto& a, const auto& b) { return a.first < b.first; });
  float pos[kMaxLights * 4] = {}, dir[kMaxLights * 4] = {}, colour[kMaxLights * 4] = {};
  for (size_t i = 0; i < used; ++i) {
    const LightInstance& l = *lights_[i].second;
    const float range = std::max(l.range, 1e-3f);
    const float edge = std::max(l.cosInner - l.cosOuter, 1e-4f);
    const float p[4] = {l.position.x, l.position.y, l.position.z, 1.0f / (range * range)};
    const float d[4] = {l.direction.x, l.direction.y, l.direction.z, l.cosOuter};
    const float c[4] = {l.color.x, l.color.y, l.color.z, 1.0f / edge};
    std::copy(p, p + 4, pos + 4 * i);
    std::copy(d, d + 4, dir + 4 * i);
    std::copy(c, c + 4, colour + 4 * i);
  }
  glUseProgram(meshProgram_);
  glUniform4fv(meshUniforms_.lightPos, kMaxLights, pos);
  glUniform4fv(meshUniforms_.lightDir, kMaxLights, dir);
  glUniform4fv(meshUniforms_.lightColour, kMaxLights, colour);
}

void SceneRenderer::Skip(int pixelWidth, int pixelHeight) {
  drawCalls_ = 0;
  glViewport(0, 0, pixelWidth, pixelHeight);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::PrepareMeshes(const CameraPose& camera, const Mat4& viewProj, float seconds) {
  glUseProgram(waterProgram_);
  SetSceneUniforms(waterUniforms_, camera, viewProj);
  glUniform1f(waterUniforms_.time, seconds);
  glUseProgram(meshProgram_);
  SetSceneUniforms(meshUniforms_, camera, viewProj);
  glUniform1f(meshUniforms_.time, seconds);

  for (size_t k = 0; k < kMeshKinds; ++k) {
    MeshBuffers& m = meshes_[k];
    const std::vector<InstanceData>& data = instances_[k];
    if (data.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    // Fresh storage every frame (orphaning): the driver may still be drawing
    // the last frame from the old one, and writing into it would wait.
    m.capacity = std::max(data.size(), m.capacity);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity * sizeof(InstanceData)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(InstanceData)), data.data());
  }
}

void SceneRenderer::DrawMeshRange(MeshRange range) {
  // Opaque: depth written. The sea (every instance with waves, however
  // translucent) blends over what is under it yet writes
  // depth, so the sky is not shaded beneath it; whatever translucent lies
  // under the water stays hidden there. The other translucent ones test
  // against depth but do not write it, so they never hide each other.
  glUseProgram(range == MeshRange::Water ? waterProgram_ : meshProgram_);
  if (range == MeshRange::Opaque) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  } else {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(range == MeshRange::Water ? GL_TRUE : GL_FALSE);
  }
  for (size_t k = 0; k < kMeshKinds; ++k) {
    const size_t first = range == MeshRange::Opaque ? 0 : range == MeshRange::Water ? opaqueEnd_[k] : waterEnd_[k];
    const size_t end = range == MeshRange::Opaque ? opaqueEnd_[k]
                       : range == MeshRange::Water ? waterEnd_[k]
                                                   : instances_[k].size();
    if (end == first) continue;
    MeshBuffers& m = meshes_[k];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    PointInstanceAttributes(first);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(end - first));
    ++drawCalls_;
  }
}

void SceneRenderer::DrawSprites(const RenderList& list, const CameraPose& camera, const Mat4& viewProj) {
  sprites_.clear();
  // Shadows first: instances are drawn in order, so billboards blend over them.
  for (const BlobShadow& s : list.shadows) {
    sprites_.push_back({{s.position.x, s.position.y, s.position.z, s.radius}, {0, 0, 0, s.darkness}, 0.0f});
  }
  for (const Billboard& b : list.billboards) {
    sprites_.push_back(
        {{b.position.x, b.position.y, b.position.z, b.size}, {b.color.r, b.color.g, b.color.b, b.color.a}, 1.0f});
  }
  if (sprites_.empty()) return;

  // Quads are seen from either side: a shadow from above, a billboard always.
  glDisable(GL_CULL_FACE);
  glUseProgram(spriteProgram_);
  SetSceneUniforms(spriteUniforms_, camera, viewProj);
  Uniform3(spriteUniforms_.cameraRight, camera.rotation * Vec3(1, 0, 0));
  Uniform3(spriteUniforms_.cameraUp, camera.rotation * Vec3(0, 1, 0));
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteInstances_);
  spriteCapacity_ = std::max(sprites_.size(), spriteCapacity_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity_ * sizeof(SpriteData)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sprites_.size() * sizeof(SpriteData)), sprites_.data());
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(sprites_.size()));
  ++drawCalls_;
}

}  // namespace platform
