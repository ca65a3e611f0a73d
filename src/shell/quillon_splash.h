#pragma once
// The publisher's logo on the splash scene: it fades in (1 s), holds (1 s) and
// fades out (1 s) in game time, then tells the loader to switch to the game
// scene, which has been loading in the background meanwhile. When the game is
// not loaded yet, the splash stays with the logo invisible until it is.
#include "platform/component.h"

class AsyncSceneTransfer;
namespace platform {
class Image;
}

class QuillonSplash : public platform::Component {
 public:
  platform::Image* image = nullptr;
  AsyncSceneTransfer* sceneTransfer = nullptr;

  // Finds the Image on its own object and the loader on the object named
  // "SceneTransfer"; logs an error when either is missing (the game scene is
  // then never switched on).
  void OnCreate() override;
  void OnFirstFrame() override;
  // The fade-out's completion.
  void OnAnimComplete();
};
