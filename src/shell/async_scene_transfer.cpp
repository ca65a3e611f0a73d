#include "shell/async_scene_transfer.h"

#include "platform/world.h"

void AsyncSceneTransfer::OnFirstFrame() { StartRoutine("loadSceneAsync", loadSceneAsync()); }

platform::Routine AsyncSceneTransfer::loadSceneAsync() {
  async = GetWorld().LoadSceneAsync(sceneName);
  async->allowSceneActivation = false;
  co_await platform::NextFrame();
}

void AsyncSceneTransfer::Transfer() {
  // Before the first frame there is no load to release yet.
  if (async) async->allowSceneActivation = true;
}
