#pragma once
// A template: a recipe for a tree of scene objects that can be made any number
// of times. Each copy is a fresh tree with fresh components, placed as the
// template says, without a parent. The components of a copy are created only
// once the whole tree stands, so a component's creation can see its children.
#include <functional>
#include <string>

#include "platform/math.h"

namespace platform {

class SceneObject;
class World;

class Template {
 public:
  // Fills `root` (already named and placed) with children and components.
  using Builder = std::function<void(World& world, SceneObject& root)>;

  Template() = default;
  Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

  const std::string& Name() const { return name_; }
  void Build(World& world, SceneObject& root) const {
    if (build_) build_(world, root);
  }

  Vec3 position{0, 0, 0};
  Vec3 eulerAngles{0, 0, 0};
  Vec3 scale{1, 1, 1};

 private:
  std::string name_;
  Builder build_;
};

}  // namespace platform
