// Scene loading (scene_load.h): registration, the preparation's steps, the
// switch, and the template copies a preparation makes ahead of it.
#include "platform/scene_load.h"

#include <utility>

#include "platform/world.h"

namespace platform {

void World::RegisterScene(std::string_view name, SceneDefinition definition) {
  for (auto& [n, d] : scenes_) {
    if (n == name) {
      d = std::move(definition);
      return;
    }
  }
  scenes_.emplace_back(std::string(name), std::move(definition));
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string_view name) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = std::string(name);
  const SceneDefinition* found = nullptr;
  for (const auto& [n, d] : scenes_) {
    if (n == name) found = &d;
  }
  if (!found) {
    load->known_ = false;
    log_.Write("Scene '" + load->name_ + "' couldn't be loaded because it is not registered");
    return load;
  }
  load->build_ = found->build;
  load->prepare_ = found->prepare;
  load->prepared_ = !load->prepare_;
  sceneLoads_.push_back(load);
  return load;
}

void World::StepSceneLoads() {
  // By index and by handle: a step may start another load.
  for (size_t i = 0; i < sceneLoads_.size(); ++i) {
    std::shared_ptr<SceneLoad> load = sceneLoads_[i];
    if (load->prepared_) continue;
    ++load->steps_;
    load->prepared_ = load->prepare_(*this);
  }
}

void World::SwitchSceneIfDue() {
  if (sceneLoads_.empty()) return;
  std::shared_ptr<SceneLoad> load = sceneLoads_.front();
  if (!load->allowSceneActivation || !load->Prepared()) return;
  sceneLoads_.erase(sceneLoads_.begin());

  // The old scene goes first, OnDestroy call-ins included, so that the new
  // scene's lookups by name cannot find its objects.
  std::vector<SceneObject*> roots;
  Roots(roots);
  for (SceneObject* root : roots) {
    if (!root->KeepAcrossScenes()) Destroy(*root);
  }
  ProcessDestroyQueue();
  CompactLists();

  if (load->build_) load->build_(*this);
  load->isDone = true;
  trace_.Emit("scene", {{"name", load->name_}});
}

// --- Copies made ahead ----------------------------------------------------------------

void World::MakeAhead(const Template& recipe) {
  platform::Require(aheadSink_ == nullptr, "World::MakeAhead", "a template's builder made another copy ahead");
  std::vector<std::unique_ptr<SceneObject>> copy;
  aheadSink_ = &copy;
  BuildCopy(recipe);
  aheadSink_ = nullptr;
  ahead_[&recipe].push_back(std::move(copy));
}

size_t World::CopiesMadeAhead() const {
  size_t n = 0;
  for (const auto& [r, copies] : ahead_) n += copies.size();
  return n;
}

SceneObject* World::TakeCopyMadeAhead(const Template& recipe) {
  const auto found = ahead_.find(&recipe);
  if (found == ahead_.end() || found->second.empty()) return nullptr;
  std::vector<std::unique_ptr<SceneObject>> copy = std::move(found->second.front());
  found->second.pop_front();
  // The copy joins the world as CreateObject would have made it now: each
  // object at the end of the list in the order it was made, the root among
  // the roots, and all of it under construction until the tree stands.
  ++constructionDepth_;
  SceneObject& root = *copy.front();
  for (auto& owned : copy) {
    SceneObject& o = *owned;
    o.slot_ = static_cast<uint32_t>(objects_.size());
    objects_.push_back(std::move(owned));
    constructing_.push_back(&o);
  }
  roots_.push_back(&root);
  if (--constructionDepth_ == 0) FinishConstruction();
  return &root;
}

}  // namespace platform
