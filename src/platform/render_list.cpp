#include "platform/render_list.h"

#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene_object.h"
#include "platform/spot_light.h"
#include "platform/world.h"

namespace platform {
namespace {

enum class Role : uint8_t { Other, Mesh, Drawable, Light };

// What a component class is to the renderer, found once per class. A course
// shows hundreds of objects with four components each, and a dynamic_cast
// (or even a typeid compare, which compares names) for each of them every
// frame costs more than the rest of the walk; the class's type_info address
// is a cheap key. Two addresses for one class (possible across shared
// libraries) only mean a second entry.
Role RoleOf(const Component& c) {
  thread_local std::vector<std::pair<const std::type_info*, Role>> known;
  const std::type_info* type = &typeid(c);
  for (const auto& [t, role] : known) {
    if (t == type) return role;
  }
  Role role = Role::Other;
  if (dynamic_cast<const Drawable*>(&c)) {
    role = Role::Drawable;
  } else if (dynamic_cast<const MeshRenderer*>(&c)) {
    role = Role::Mesh;
  } else if (dynamic_cast<const SpotLight*>(&c)) {
    role = Role::Light;
  }
  known.emplace_back(type, role);
  return role;
}

void GatherObject(const SceneObject& object, RenderList& list) {
  for (const auto& owned : object.Components()) {
    const Component& c = *owned;
    if (!c.Enabled()) continue;
    switch (RoleOf(c)) {
      case Role::Mesh: {
        const auto& renderer = static_cast<const MeshRenderer&>(c);
        const Material* material = renderer.GetMaterial().get();
        if (!material) break;
        list.meshes.push_back(
            MeshInstance{renderer.Mesh(), object.LocalToWorld(), material->color, material->striped, material->waves});
        break;
      }
      case Role::Drawable:
        dynamic_cast<const Drawable&>(c).AddTo(list);
        break;
      case Role::Light: {
        const auto& light = static_cast<const SpotLight&>(c);
        LightInstance l;
        l.position = object.Position();
        l.direction = glm::normalize(object.Rotation() * light.localDirection);
        l.color = Vec3(light.color.r, light.color.g, light.color.b) * light.intensity;
        l.range = light.range;
        l.cosInner = std::cos(glm::radians(light.innerDegrees));
        l.cosOuter = std::cos(glm::radians(light.outerDegrees));
        list.lights.push_back(l);
        break;
      }
      case Role::Other:
        break;
    }
  }
  for (const SceneObject* child : object.Children()) {
    if (child->ActiveInHierarchy() && !child->IsDestroyed()) GatherObject(*child, list);
  }
}

}  // namespace

void GatherRenderList(const World& world, RenderList& list) {
  // Reused across frames: the frontend gathers every frame and the root
  // count is small, so one buffer per thread saves an allocation each time.
  thread_local std::vector<SceneObject*> roots;
  roots.clear();
  world.Roots(roots);
  for (const SceneObject* root : roots) {
    if (root->ActiveInHierarchy()) GatherObject(*root, list);
  }
}

}  // namespace platform
