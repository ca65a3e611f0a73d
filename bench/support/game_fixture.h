#pragma once
// The real game scene, headless, for benchmarks: the pattern set loaded once
// per program and a fresh world at a chosen stage with the platform's
// headless services and the start-up hooks run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/platform_setup.h"
#include "content/game_scene.h"
#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "platform/input.h"
#include "platform/startup_hooks.h"
#include "platform/world.h"

namespace benchsupport {

inline const content::PatternSet& Patterns() {
  static const content::PatternSetLoadResult loaded = content::LoadPatternSet(BURSTRUN_ASSETS "/patterns");
  if (!loaded.Ok()) {
    std::fprintf(stderr, "%s\n", loaded.error.c_str());
    std::abort();
  }
  return loaded.set;
}

// Stage 30 lays out the longest course (nine patterns); its pattern group is
// drawn at random, so each seed is another course.
struct Game {
  platform::World world;
  content::GameScene scene;

  // `prefsPath`: a store file (the stage it holds wins); empty: memory.
  explicit Game(int stage, uint64_t seed = 1, const std::string& prefsPath = {}) : world(seed) {
    world.Prefs().SetInt("stage", stage);
    app::PlatformOptions options;
    options.headless = true;
    options.prefsPath = prefsPath;
    app::InstallPlatform(world, options);
    platform::RunStartupHooks(world);
    content::GameSceneOptions sceneOptions;
    sceneOptions.patterns = std::make_shared<content::PatternTemplates>(content::MakePatternTemplates(Patterns()));
    sceneOptions.playMusic = false;
    scene = content::BuildGameScene(world, sceneOptions);
  }
  void Press() { world.GetInput().Queue({platform::InputKind::PointerDown, 0}); }
};

}  // namespace benchsupport
