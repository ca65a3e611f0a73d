#pragma once
// Scenes by name, and their loading in steps behind the current scene.
//
// A scene is a builder that makes its objects in a world. Loading one is in
// two stages, both on the main thread (there may be no other: a browser has
// none). First `prepare` (optional) runs in steps: one call at the end of
// every frame, from the frame the load starts in, each doing a bounded slice
// of work and saying whether anything is left, so the current scene keeps
// drawing and animating meanwhile. Then, at the end of the first frame in
// which the preparation is over and activation is allowed, the world switches
// scenes: every root object not kept across scenes is destroyed (their
// OnDestroy call-ins run), the builder makes the new scene, and a `scene`
// trace event names it. The new objects get their first-frame and frame
// call-ins from the next frame on.
//
// What a preparation makes must stay out of the running scene until the
// switch: no call-ins, not drawn, not found by name, no physics. Template
// copies made with World::MakeAhead are held that way, and the builder's
// Instantiate takes them up, so the heavy part of a build can be spread over
// the frames before the switch while the switch frame only activates it.
//
//   world.RegisterScene("Game", {.build = BuildGame, .prepare = PrepareGame});
//   auto load = world.LoadSceneAsync("Game");
//   load->allowSceneActivation = false;   // prepares, but holds the switch
//   ...
//   load->allowSceneActivation = true;    // switches at this frame's end
//
// Loads switch in the order they were started; a held load holds back the
// ones started after it, though their preparations go on. A load that is held
// for ever, or a world torn down mid-load, simply stops: the steps are not
// called again and whatever was made ahead is freed with the world, no
// call-in run on it.
#include <functional>
#include <string>

namespace platform {

class World;

struct SceneDefinition {
  // Makes the scene's objects at the switch.
  std::function<void(World& world)> build;
  // One step of the preparation: a bounded slice of work, returning true once
  // nothing is left. Never called again after that; may be empty.
  std::function<bool(World& world)> prepare;
};

// One scene load in progress. The world and the caller share it.
class SceneLoad {
 public:
  // False holds the switch even once the preparation is over.
  bool allowSceneActivation = true;
  // True once the scene has been switched on.
  bool isDone = false;

  // The preparation has finished (or there was none).
  bool Prepared() const { return known_ && prepared_; }
  // Preparation steps run so far.
  int PreparationSteps() const { return steps_; }

 private:
  friend class World;
  std::string name_;
  std::function<void(World&)> build_;
  std::function<bool(World&)> prepare_;
  bool prepared_ = false;
  int steps_ = 0;
  bool known_ = true;  // false: no such scene; the load never completes
};

}  // namespace platform
