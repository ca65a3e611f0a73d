#pragma once
// What a scene object looks like: a primitive mesh with a material. The
// renderer draws every shown MeshRenderer; the game only picks materials.
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

// A surface look shared by many renderers (a wall colour, the deadly colour).
struct Material {
  std::string name;
  Color color;
  // Drawn with a darker stripe pattern, a cue besides colour (deadly blocks).
  bool striped = false;
  // Drawn as moving water (the sea under the track).
  bool waves = false;
};

enum class MeshKind { Box, Cylinder, Sphere, Capsule, Plane };

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshKind mesh, std::shared_ptr<const Material> material)
      : mesh_(mesh), material_(std::move(material)) {}

  MeshKind Mesh() const { return mesh_; }
  const std::shared_ptr<const Material>& GetMaterial() const { return material_; }
  void SetMaterial(std::shared_ptr<const Material> material) { material_ = std::move(material); }

 private:
  MeshKind mesh_ = MeshKind::Box;
  std::shared_ptr<const Material> material_;
};

}  // namespace platform
