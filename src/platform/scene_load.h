#pragma once
// Scenes by name, and their loading in the background.
//
// A scene is a builder that makes its objects in a world. Loading one is in
// two stages: `prepare` (optional) runs on a worker thread as soon as the load
// starts and may only do thread-safe work (reading and decoding files, never
// touching the world); then, at the end of the first frame in which the
// preparation is over and activation is allowed, the world switches scenes:
// every root object not kept across scenes is destroyed (their OnDestroy
// call-ins run), the builder makes the new scene on the main thread, and a
// `scene` trace event names it. The new objects get their first-frame and
// frame call-ins from the next frame on.
//
//   world.RegisterScene("Game", {.build = BuildGame});
//   auto load = world.LoadSceneAsync("Game");
//   load->allowSceneActivation = false;   // loads, but holds the switch
//   ...
//   load->allowSceneActivation = true;    // switches at this frame's end
//
// Loads switch in the order they were started; a held load holds back the
// ones started after it. Tearing down a world (or dropping the last handle of
// a load) waits for a preparation still running, so `prepare` must end.
#include <functional>
#include <future>
#include <string>

namespace platform {

class World;

struct SceneDefinition {
  // Makes the scene's objects; runs on the main thread at the switch.
  std::function<void(World& world)> build;
  // Thread-safe preparation, run on a worker thread; may be empty.
  std::function<void()> prepare;
};

// One scene load in progress. The world and the caller share it.
class SceneLoad {
 public:
  // False holds the switch even once the preparation is over.
  bool allowSceneActivation = true;
  // True once the scene has been switched on.
  bool isDone = false;

  // The preparation has finished (or there was none).
  bool Prepared() const;
  // Blocks until the preparation has finished (for tests and shutdown).
  void WaitPrepared() const;

 private:
  friend class World;
  std::string name_;
  std::function<void(World&)> build_;
  std::shared_future<void> prepared_;
  bool known_ = true;  // false: no such scene; the load never completes
};

}  // namespace platform
