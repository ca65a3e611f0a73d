// Engine core costs: tweens, routines, and heap allocations of a steady frame.
//   build/bench/bench_core
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/world.h"
#include "support/allocation_counter.h"

namespace {

using namespace platform;

constexpr double kFrame = 1.0 / 60;

struct Looper : Component {
  Routine Every(double seconds) {
    for (;;) co_await GameSeconds(seconds);
  }
  Routine EveryStep() {
    for (;;) co_await NextPhysicsStep();
  }
};

struct Busy : Component {
  float acc = 0;
  void OnFrame() override { acc += static_cast<float>(GetWorld().Clock().FrameDelta()); }
  void OnPhysicsStep() override { Object().SetLocalPosition(Object().LocalPosition() + Vec3(0, 0, 0.5f)); }
};

// 10,000 live tweens advanced by one frame.
void BM_Advance10kTweens(benchmark::State& state) {
  World world;
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 10000; ++i) {
    SceneObject& o = world.CreateObject("t");
    world.Tweens().Rotate(o, Vec3(0, 0, 360), 5.0, RotateMode::FullTurn).SetLoops(-1).SetEase(Ease::Linear);
  }
  for (auto _ : state) world.Tweens().Advance(kFrame);
  state.counters["tweens"] = static_cast<double>(world.Tweens().Count());
}
BENCHMARK(BM_Advance10kTweens)->Unit(benchmark::kMicrosecond);

// The same spins, each at its own rate: no two share an angle in a frame, so
// every one pays its own Euler conversion (the course's lights, say).
void BM_Advance10kTweensOutOfStep(benchmark::State& state) {
  World world;
  for (int i = 0; i < 10000; ++i) {
    SceneObject& o = world.CreateObject("t");
    world.Tweens().Rotate(o, Vec3(0, 0, 360), 5.0 + 0.001 * i, RotateMode::FullTurn).SetLoops(-1).SetEase(Ease::Linear);
  }
  world.Tweens().Advance(kFrame);
  for (auto _ : state) world.Tweens().Advance(kFrame);
  state.counters["tweens"] = static_cast<double>(world.Tweens().Count());
}
BENCHMARK(BM_Advance10kTweensOutOfStep)->Unit(benchmark::kMicrosecond);

// 10,000 routines waiting on game seconds, every one due and resumed this frame.
void BM_Resume10kRoutines(benchmark::State& state) {
  World world;
  auto& looper = world.CreateObject("l").AddComponent<Looper>();
  for (int i = 0; i < 10000; ++i) looper.StartRoutine(looper.Every(0.001));
  for (auto _ : state) world.RunFrame(kFrame);
  state.counters["routines"] = static_cast<double>(world.Routines().Count());
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

// A steady frame: components with frame and physics call-ins, looping tweens and
// routines that neither start nor end. Reports heap allocations per frame.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  World world;
  for (int i = 0; i < 300; ++i) {
    SceneObject& o = world.CreateObject("busy");
    o.AddComponent<Busy>();
    auto& looper = o.AddComponent<Looper>();
    looper.StartRoutine(looper.Every(0.25));
    looper.StartRoutine(looper.EveryStep());
    world.Tweens().Scale(o, Vec3(2), 0.3).SetLoops(-1, LoopType::Yoyo);
  }
  world.RunFrames(120);  // let every buffer reach its working size
  const long before = benchsupport::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    world.RunFrame(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(benchsupport::allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
