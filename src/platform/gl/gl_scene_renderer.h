#pragma once
// Draws the 3D world of one frame: the sky, the gathered render list and its
// sprites, into the current GL framebuffer.
//
// Needs a current GL 3.3 core or GLES 3.0 context for its whole life (Init,
// Draw and the destructor). The number of draw calls does not grow with the
// scene: every mesh kind is one instanced draw for its opaque instances, one
// for its sea and one for its other translucent ones, and shadows
// and billboards share one more. Order: opaque meshes near to far, the sea,
// the sky behind all of them, other translucent meshes far to near, blob
// shadows, billboards. At most 17 draw calls a frame.
#include "platform/gl/gl_api.h"

#include <array>
#include <string>
#include <vector>

#include "platform/camera_pose.h"
#include "platform/render_list.h"

namespace platform {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and makes the meshes and buffers; false and a clear
  // message (the driver's log for a shader) on failure.
  bool Init(std::string& error);

  // `pixelWidth` x `pixelHeight` is the framebuffer's size; `seconds` is game
  // time, which moves the waves (so they freeze with the game on pause).
  void Draw(const RenderList& list, const CameraPose& camera, int pixelWidth, int pixelHeight, double seconds);

  // Instead of Draw when the scene is covered: clears the framebuffer to
  // black and draws nothing.
  void Skip(int pixelWidth, int pixelHeight);

  // Draw calls issued by the last Draw (0 after Skip).
  int DrawCalls() const { return drawCalls_; }

  // Where a camera's view puts the world, as Draw builds it: near 0.3, far 400.
  static Mat4 ViewProjection(const CameraPose& camera, float aspect);

 private:
  static constexpr int kMeshKinds = 5;

  // What the mesh shader reads per instance.
  struct InstanceData {
    float model[16];
    float color[4];
    float flags;
  };
  struct SpriteData {
    float centreSize[4];
    float color[4];
    float kind;
  };
  struct MeshBuffers {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLuint instances = 0;
    GLsizei indexCount = 0;
    size_t capacity = 0;  // instances the buffer holds, in InstanceData
  };
  struct Uniforms {
    GLint viewProj = -1, time = -1, cameraPos = -1, sunDir = -1, horizon = -1, zenith = -1, fogDistance = -1;
    GLint inverseViewProj = -1, cameraRight = -1, cameraUp = -1;
    GLint lightPos = -1, lightDir = -1, lightColour = -1;
  };

  void SortInstances(const RenderList& list, const Vec3& eye);
  // Which part of each kind's instances a draw covers.
  enum class MeshRange { Opaque, Water, Translucent };
  // Uploads this frame's instances and sets the mesh programs' uniforms.
  void PrepareMeshes(const CameraPose& camera, const Mat4& viewProj, float seconds);
  void DrawMeshRange(MeshRange range);
  // The spot light of the mesh program: the one nearest to what the camera looks at.
  void SetLights(const RenderList& list, const CameraPose& camera);
  void DrawSprites(const RenderList& list, const CameraPose& camera, const Mat4& viewProj);
  void SetSceneUniforms(const Uniforms& u, const CameraPose& camera, const Mat4& viewProj) const;
  void PointInstanceAttributes(size_t firstInstance) const;
  void WarmUp();
  void Release();

  GLuint skyProgram_ = 0, meshProgram_ = 0, waterProgram_ = 0, spriteProgram_ = 0;
  Uniforms skyUniforms_, meshUniforms_, waterUniforms_, spriteUniforms_;
  GLuint emptyVao_ = 0;  // the sky needs a bound vertex array and reads none
  std::array<MeshBuffers, kMeshKinds> meshes_{};
  GLuint spriteVao_ = 0, spriteCorners_ = 0, spriteInstances_ = 0;
  size_t spriteCapacity_ = 0;

  // Per kind, this frame's instances: the opaque ones near to far, then the
  // sea and then the other translucent ones, each far to near.
  // Kept between frames to reuse their storage.
  std::array<std::vector<InstanceData>, kMeshKinds> instances_;
  std::array<size_t, kMeshKinds> opaqueEnd_{};
  std::array<size_t, kMeshKinds> waterEnd_{};
  // (squared distance from the eye, instance), for sorting.
  std::vector<std::pair<float, const MeshInstance*>> opaque_, water_, translucent_;
  std::vector<SpriteData> sprites_;
  std::vector<std::pair<float, const LightInstance*>> lights_;
  int drawCalls_ = 0;
};

}  // namespace platform
