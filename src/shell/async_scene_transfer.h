#pragma once
// Loads the next scene in the background as soon as the current one starts,
// but holds the switch until Transfer() is called, so the splash decides when
// the game appears. Lives on the object named "SceneTransfer".
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene_load.h"

class AsyncSceneTransfer : public platform::Component {
 public:
  // A scene registered with the world.
  std::string sceneName;
  // The load in progress; null before the first frame.
  std::shared_ptr<platform::SceneLoad> async;

  void OnFirstFrame() override;
  // Lets the loaded scene take over: at the end of this frame when the load
  // is already complete, otherwise at the end of the frame it completes in.
  void Transfer();

 private:
  platform::Routine loadSceneAsync();
};
