#pragma once
// What the 3D renderer draws in one frame, gathered from the scene.
//
// The scene holds MeshRenderers (one primitive each) and a few Drawables that
// draw more than one primitive (the posed character, particle emitters). Each
// frame the frontend gathers them into a RenderList and the desktop renderer
// draws the list; headless runs never gather anything. Gathering is portable,
// so what would be drawn can be checked without a window.
//
// World units and conventions are the scene's: y up, a camera looks along its
// local +z (left-handed, as every SceneObject's Forward()).
#include <vector>

#include "platform/math.h"
#include "platform/mesh_renderer.h"

namespace platform {

class World;

// One primitive: a unit mesh placed by `model`. The unit meshes, centred on
// the origin: box of side 1; cylinder of height 1 and radius 0.5 along y;
// capsule of height 2 (caps included) and radius 0.5 along y; sphere of
// radius 0.5; plane of side 1 facing +y.
struct MeshInstance {
  MeshKind mesh = MeshKind::Box;
  Mat4 model{1.0f};
  Color color;
  bool striped = false;  // the deadly look: darker stripes over the colour
  bool waves = false;    // drawn as moving water
};

// A camera-facing square of `size` world units, for particles.
struct Billboard {
  Vec3 position{0, 0, 0};
  float size = 0.2f;
  Color color;
};

// A soft dark disc lying on a surface, under a character or a ball.
struct BlobShadow {
  Vec3 position{0, 0, 0};  // the centre of the disc, on the surface
  float radius = 0.5f;
  float darkness = 0.4f;   // 0 invisible .. 1 black at the centre
};

// A spot light as the renderer needs it, in world terms.
struct LightInstance {
  Vec3 position{0, 0, 0};
  Vec3 direction{0, -1, 0};  // unit length, the cone's axis
  Vec3 color{1, 1, 1};       // times its intensity
  float range = 40.0f;
  float cosInner = 0.97f;
  float cosOuter = 0.9f;
};

struct RenderList {
  std::vector<MeshInstance> meshes;
  std::vector<Billboard> billboards;
  std::vector<BlobShadow> shadows;
  std::vector<LightInstance> lights;
  void Clear() {
    meshes.clear();
    billboards.clear();
    shadows.clear();
    lights.clear();
  }
};

// A component that adds its own primitives to the frame (beside or instead of
// a MeshRenderer on its object). Called only while its object is active in
// the hierarchy and the component is enabled.
class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual void AddTo(RenderList& list) const = 0;
};

// Every enabled MeshRenderer with a material on an object active in the
// hierarchy becomes one MeshInstance with the object's world matrix and the
// material's colour and cues; every enabled SpotLight one LightInstance;
// every enabled Drawable component adds its own.
// Appends to `list` (call Clear() first for a new frame).
void GatherRenderList(const World& world, RenderList& list);

}  // namespace platform
