/*
 * Builds a small world, runs it for the requested seconds and prints how many frames, physics
 * steps and seconds of game time passed. Tweens turn the patterns while physics steps move the
 * runner and its routine reports to the log. The sinks go in before any object is made, so setup
 * is covered too.
 */
#include "app/engine_demo.h"

#include <cstdio>
#include <memory>

#include "platform/world.h"

namespace app {

namespace {

using namespace platform;

// Runs along +z one unit per physics step and logs every 30 units.
class DemoRunner : public Component {
 public:
  // Each step adds 0.5 to z: starting from 30, the runner is at 55 after 50 steps.
  void OnPhysicsStep() override {
    Object().SetPosition(Object().Position() + Vec3(0, 0, 0.5f));
  }
  Routine Report() {
    // The loop has no exit; only the wait inside it hands control back to the world.
    for (;;) {
      co_await GameSeconds(1.0);
      char line[96];
      std::snprintf(line, sizeof line, "runner at z = %.1f, %zu tweens, %zu routines",
                    Object().Position().z, GetWorld().Tweens().Count(), GetWorld().Routines().Count());
      GetWorld().GetLog().Write(line);
    }
  }
};

}  // namespace

int RunEngineDemo(const DemoOptions& options) {
  World world(options.seed);
  StderrLog stderrLog;
  world.GetLog().AddSink(&stderrLog);
  std::unique_ptr<FileTraceSink> trace;
  if (!options.tracePath.empty()) {
    trace = std::make_unique<FileTraceSink>(options.tracePath);
    if (!trace->IsOpen()) {
      std::fprintf(stderr, "burstrun: cannot write the trace file %s\n", options.tracePath.c_str());
      return 2;
    }
    world.GetTrace().AddSink(trace.get());
  }

  world.GetLog().Write("engine demo: the game scene is not built yet; showing the engine core headless");
  SceneObject& course = world.CreateObject("Course");
  for (int i = 0; i < 9; ++i) {
    SceneObject& pattern = world.CreateObject("Pattern", &course);
    // Patterns sit 30 apart, at z = 30, 60 and so on to 270.
    pattern.SetPosition(Vec3(0, -2.5f, 30.0f + 30.0f * static_cast<float>(i)));
    // Periods fall between 4.8 and 7.2 seconds, drawn from the world's seeded generator.
    const double period = 4.8 + world.Rng().Range(0.0f, 2.4f);
    world.Tweens().Rotate(pattern, Vec3(0, 0, 360), period, RotateMode::FullTurn).SetEase(Ease::Linear).SetLoops(-1);
  }
  SceneObject& runner = world.CreateObject("Runner");
  runner.SetPosition(Vec3(0, 0.45f, 30));
  auto& r = runner.AddComponent<DemoRunner>();
  r.StartRoutine("Report", r.Report());

  world.RunSeconds(options.seconds);
  std::printf("engine demo: %lld frames, %lld physics steps, %.2f s of game time\n",
              static_cast<long long>(world.Clock().FrameCount()),
              static_cast<long long>(world.Clock().PhysicsStepCount()), world.Clock().GameTime());
  return 0;
}

}  // namespace app
