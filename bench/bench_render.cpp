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

#include "app/game_drawer.h"
#include "platform/camera_brain.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/gl/gl_scene_renderer.h"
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

// One context for the whole run, at a phone's pixel count; the scene
// benchmarks draw into the default window's size within it.
constexpr int kWindowWidth = 540, kWindowHeight = 960;
testing_support::OffscreenGl* Context(std::string& error) {
  static testing_support::OffscreenGl gl;
  static bool open = gl.Open(1080, 1920, error);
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
    renderer.Draw(list, game.brain->Pose(), kWindowWidth, kWindowHeight, seconds);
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

// The whole picture of a game frame (3D scene and UI) at 1080 x 1920, drawn
// to the end, on the start screen and under a full-screen ad card, where
// only the card is drawn.
void GameFrame(benchmark::State& state, bool underCard) {
  std::string error;
  testing_support::OffscreenGl* gl = Context(error);
  if (!gl) {
    state.SkipWithError(error.c_str());
    return;
  }
  Game game(1);
  std::unique_ptr<platform::FrameDrawer> drawer = app::MakeGameDrawer(BURSTRUN_ASSETS, game.world.GetLog());
  if (!drawer->Init(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (underCard) {
    auto* ads = game.world.Service<platform::SimulatedAdNetwork>();
    ads->LoadInterstitial("bench");
    game.world.RunSeconds(1);
    ads->ShowInterstitial("bench");
    game.world.RunFrames(2);
    if (!ads->Card().visible) {
      state.SkipWithError("no ad card came up");
      return;
    }
  }
  for (auto _ : state) {
    drawer->Draw(game.world, gl->Width(), gl->Height());
    glFinish();
  }
  state.counters["draw_calls"] = drawer->DrawCalls();
}

void BM_GameFrame1080(benchmark::State& state) { GameFrame(state, false); }
BENCHMARK(BM_GameFrame1080)->Unit(benchmark::kMillisecond);

void BM_GameFrame1080UnderAdCard(benchmark::State& state) { GameFrame(state, true); }
BENCHMARK(BM_GameFrame1080UnderAdCard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
