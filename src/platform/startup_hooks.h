#pragma once
// Start-up hooks: functions that the application runs once, after the world
// and its services exist and before the first scene is made. A subsystem that
// must start by itself (with nothing in the game calling it) registers one at
// static initialisation:
//
//   namespace { const bool registered = platform::StartupHooks::Add("reporting", &StartReporting); }
//
// Hooks run in the order they were added; across source files that order is
// whatever the linker made of static initialisation, so hooks must not depend
// on one another. Static libraries trap: the linker drops an object file that
// nothing refers to, and its registration with it, so register from a file
// that the program uses anyway.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;

using StartupHook = std::function<void(World&)>;

class StartupHooks {
 public:
  // Adds a hook under a unique name; always true, so that it can initialise a
  // static. A name added twice is a programming error (fail.h).
  static bool Add(std::string_view name, StartupHook hook);
  // Removes the hook of that name; false when there was none.
  static bool Remove(std::string_view name);
  // The names of the hooks, in running order.
  static std::vector<std::string> Names();
};

// Runs every hook once, in order, on `world`. The application calls it once,
// before the first scene.
void RunStartupHooks(World& world);

}  // namespace platform
