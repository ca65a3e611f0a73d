#include "platform/startup_hooks.h"

#include <string>
#include <utility>

#include "platform/fail.h"

namespace platform {

namespace {
struct NamedHook {
  std::string name;
  StartupHook hook;
};

// A function-local static: other files' static initialisers may add hooks
// before this file's own statics would have been constructed.
std::vector<NamedHook>& Registry() {
  static std::vector<NamedHook> hooks;
  return hooks;
}
}  // namespace

bool StartupHooks::Add(std::string_view name, StartupHook hook) {
  for (const NamedHook& h : Registry()) {
    if (h.name == name) Fail("StartupHooks", "hook \"" + std::string(name) + "\" added twice");
  }
  Registry().push_back({std::string(name), std::move(hook)});
  return true;
}

bool StartupHooks::Remove(std::string_view name) {
  auto& hooks = Registry();
  for (auto it = hooks.begin(); it != hooks.end(); ++it) {
    if (it->name == name) {
      hooks.erase(it);
      return true;
    }
  }
  return false;
}

std::vector<std::string> StartupHooks::Names() {
  std::vector<std::string> names;
  for (const NamedHook& h : Registry()) names.push_back(h.name);
  return names;
}

void RunStartupHooks(World& world) {
  // A hook may add or remove hooks; run over a snapshot so that neither
  // invalidates this loop (what a hook adds runs at the next call).
  const std::vector<NamedHook> hooks = Registry();
  for (const NamedHook& h : hooks) h.hook(world);
}

}  // namespace platform
