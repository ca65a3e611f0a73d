#pragma once
// Quits the app when the back key (Escape on the desktop) goes down; no
// confirmation.
#include "platform/component.h"

class Quit : public platform::Component {
 public:
  // Queues an application quit rather than stopping the world directly, so
  // the quit takes the same path as the system's own: at the next frame's
  // input phase every component hears OnApplicationQuit, the preferences are
  // saved, and the world reports QuitRequested (the main loop then stops).
  void OnFrame() override;
};
