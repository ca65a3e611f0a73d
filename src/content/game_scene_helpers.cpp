// Small makers the scene's parts share: objects, shapes, looks, trigger
// volumes and UI elements.
#include "content/game_scene_parts.h"

#include "platform/physics.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace content::scene_parts {


// The position is relative to the parent, so a child made at z -5 under an object at z 210 sits at
// z 205.
SceneObject& Make(World& world, const char* name, SceneObject* parent, const Vec3& localPosition) {
  SceneObject& o = world.CreateObject(name, parent);
  o.SetLocalPosition(localPosition);
  return o;
}

// The size becomes the object's own scale, so anything parented under a shape is stretched with
// it. A unit box collider added to the shape likewise grows to the mesh's size.
SceneObject& Shape(World& world, const char* name, SceneObject* parent, MeshKind mesh, const Vec3& localPosition,
                   const Vec3& size, MaterialPtr material) {
  SceneObject& o = Make(world, name, parent, localPosition);
  o.SetLocalScale(size);
  o.AddComponent<platform::MeshRenderer>(mesh, std::move(material));
  return o;
}

// Sizes given to Shape stay on the mesh's own axes: a capsule 1.6 long in y, tilted 90 about x,
// lies along z.
SceneObject& Tilted(SceneObject& o, const Vec3& degrees) {
  o.SetLocalEulerAngles(degrees);
  return o;
}

SceneObject& Hidden(SceneObject& o) {
  o.SetActive(false);
  return o;
}

SceneObject& Effect(SceneObject& o, platform::ParticleSettings look) {
  // Hiding comes first, so the emitter is never added to an object that is itself active.
  Hidden(o).AddComponent<platform::ParticleEmitter>(std::move(look));
  return o;
}

// Returned by value, so the caller's pointer stays good when a later push makes the vector
// reallocate.
MaterialPtr Look(std::vector<MaterialPtr>& keep, const char* name, Color color, bool striped, bool waves) {
  keep.push_back(std::make_shared<const platform::Material>(platform::Material{name, color, striped, waves}));
  return keep.back();
}

SceneObject& TriggerVolume(World& world, const char* name, const char* tag, SceneObject* parent, const Vec3& position,
                           const Vec3& size, int layer) {
  SceneObject& o = Make(world, name, parent, position);
  o.SetTag(tag);
  // The size goes on the collider and the scale is left alone, so a child such as a slot's cup
  // keeps its own measurements. No rigidbody is added, which keeps the volume static.
  Collider& c = o.AddComponent<Collider>();
  c.SetBox(size);
  c.SetTrigger(true);
  c.SetLayer(layer);
  return o;
}

SceneObject& Ui(World& world, const char* name, SceneObject* parent, Vec2 position) {
  return Make(world, name, parent, Vec3(position.x, position.y, 0));
}

Image& UiImage(World& world, const char* name, SceneObject* parent, Vec2 position, Vec2 size, const char* sprite) {
  return Ui(world, name, parent, position).AddComponent<Image>(Sprite{sprite}, size);
}

Text& UiText(World& world, const char* name, SceneObject* parent, Vec2 position, const char* text, float fontSize,
             Vec2 size) {
  return Ui(world, name, parent, position).AddComponent<Text>(text, fontSize, size);
}

Button& UiButton(World& world, const char* name, SceneObject* parent, Vec2 position, Vec2 size, const char* sprite) {
  Image& image = UiImage(world, name, parent, position, size, sprite);
  // The button must share the image's object, since its hit area comes from that image.
  return image.Object().AddComponent<Button>();
}

}  // namespace content::scene_parts
