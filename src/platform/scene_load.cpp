#include "platform/scene_load.h"

#include <chrono>
#include <utility>

#include "platform/world.h"

namespace platform {

bool SceneLoad::Prepared() const {
  if (!known_) return false;
  if (!prepared_.valid()) return true;
  return prepared_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void SceneLoad::WaitPrepared() const {
  if (known_ && prepared_.valid()) prepared_.wait();
}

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
  if (found->prepare) load->prepared_ = std::async(std::launch::async, found->prepare).share();
  sceneLoads_.push_back(load);
  return load;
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

}  // namespace platform
