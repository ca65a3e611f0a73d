// The CPU side of drawing a frame of the real game scene on its longest
// course (stage 30, nine patterns; each seed draws another pattern group):
//  - gathering the render list from the scene;
//  - gathering and drawing without waiting for the GPU: what the frame costs
//    the main thread (instance sorting, uploads, state and draw calls);
//  - the same with glFinish: the whole frame including rasterisation, which
//    on this machine is Mesa's software rasteriser and says nothing of a phone.
//   build/bench/bench_render
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen is set by itself);
// the drawing benchmarks report an error when none can be made.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <string>

#include "platform/camera_brain.h"
#include "platform/desktop/gl_scene_renderer.h"
#include "platform/render_list.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "support/game_fixture.h"
#include "support/offscreen_gl.h"

namespace {

// The game on stage 30, run past its start-up so the course is laid out and
// the start screen's camera is live.
struct Game : benchsupport::Game {
  const platform::CameraBrain* brain = nullptr;

  explicit Game(uint64_t seed) : benchsupport::Game(30, seed) {
    world.RunFrames(120);
    brain = world.Find("MainCamera")->GetComponent<platform::CameraBrain>();
  }
};

// One context for the whole run, at the default window's size.
testing_support::OffscreenGl* Context(std::string& error) {
  static testing_support::OffscreenGl gl;
  static bool open = gl.Open(540, 960, error);
  return open ? &gl : nullptr;
}

void BM_GatherRenderList(benchmark::State& state) {
  Game game(static_cast<uint64_t>(state.range(0)));
  platform::RenderList list;
  for (auto _ : state) {
    list.Clear();
    platform::GatherRenderList(game.world, list);
    benchmark::DoNotOptimize(list.meshes.data());
  }
  state.counters["objects"] = static_cast<double>(game.world.ObjectCount());
  state.counters["meshes"] = static_cast<double>(list.meshes.size());
}
BENCHMARK(BM_GatherRenderList)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

void DrawFrames(benchmark::State& state, bool finish) {
  std::string error;
  testing_support::OffscreenGl* gl = Context(error);
  if (!gl) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::SceneRenderer renderer;
  if (!renderer.Init(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Game game(static_cast<uint64_t>(state.range(0)));
  platform::RenderList list;
  double seconds = 0;
  for (auto _ : state) {
    list.Clear();
    platform::GatherRenderList(game.world, list);
    renderer.Draw(list, game.brain->Pose(), gl->Width(), gl->Height(), seconds);
    seconds += 1.0 / 60;
    if (finish) {
      glFinish();
    } else {
      // Drained off the clock: otherwise the next frame's calls queue behind
      // this one's rasterising, and the figure would be the rasteriser's.
      state.PauseTiming();
      glFinish();
      state.ResumeTiming();
    }
  }
  // Drain what is queued so the next benchmark starts clean.
  glFinish();
  state.counters["draw_calls"] = renderer.DrawCalls();
  state.counters["meshes"] = static_cast<double>(list.meshes.size());
}

void BM_GatherAndDrawCpu(benchmark::State& state) { DrawFrames(state, false); }
BENCHMARK(BM_GatherAndDrawCpu)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

void BM_GatherAndDrawFinished(benchmark::State& state) { DrawFrames(state, true); }
BENCHMARK(BM_GatherAndDrawFinished)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
