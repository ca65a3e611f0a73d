#include "platform/render_list.h"

#include <typeinfo>
#include <vector>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace platform {
namespace {

void GatherObject(const SceneObject& object, RenderList& list) {
  for (const auto& owned : object.Components()) {
    const Component* c = owned.get();
    if (!c->Enabled()) continue;
    // A course holds thousands of block renderers and only a handful of
    // Drawables, so the exact-type test goes first and keeps the cross-cast
    // (the expensive one) off the common path.
    if (typeid(*c) == typeid(MeshRenderer)) {
      const auto& renderer = static_cast<const MeshRenderer&>(*c);
      const Material* material = renderer.GetMaterial().get();
      if (!material) continue;
      list.meshes.push_back(
          MeshInstance{renderer.Mesh(), object.LocalToWorld(), material->color, material->striped, material->waves});
    } else if (const auto* drawable = dynamic_cast<const Drawable*>(c)) {
      drawable->AddTo(list);
    } else if (const auto* derived = dynamic_cast<const MeshRenderer*>(c)) {
      if (const Material* material = derived->GetMaterial().get()) {
        list.meshes.push_back(
            MeshInstance{derived->Mesh(), object.LocalToWorld(), material->color, material->striped, material->waves});
      }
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
