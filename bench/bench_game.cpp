// The game's costs, headless: making the scene (pattern pool of 700 copies and
// the first course), laying out a course, a physics step in fever on the
// longest course, heap allocations of steady play, and peak memory.
//   build/bench/bench_game
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "game/game_manager.h"
#include "player/player_control.h"
#include "support/allocation_counter.h"
#include "support/game_fixture.h"

namespace {

using benchsupport::Game;
using benchsupport::Patterns;

void BM_MakeGameScene(benchmark::State& state) {
  Patterns();
  for (auto _ : state) {
    auto game = std::make_unique<Game>(1);
    benchmark::DoNotOptimize(game->scene.gameManager);
    state.PauseTiming();  // tearing the world down is not part of starting the game
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MakeGameScene)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LayOutCourse(benchmark::State& state) {
  Game game(30);
  GameManager& gm = *game.scene.gameManager;
  for (auto _ : state) {
    gm.WallEnqueue();
    gm.StartStage(gm.Stage);
  }
}
BENCHMARK(BM_LayOutCourse)->Unit(benchmark::kMicrosecond);

// Frames of one physics step each (0.02 s real at time scale 1.2 and a 0.024 s
// step), the finger down, fever on, on the nine-pattern course.
// Stage 30 draws its pattern group at random: each seed is another course, so
// the figure is given for several (the groups differ by 2.5x in blocks).
void BM_FeverStepNinePatterns(benchmark::State& state) {
  Game game(30, static_cast<uint64_t>(state.range(0)));
  // Past the start-up work of the services (the ad SDK's first loads come
  // 1 to 3 s in), so what is counted is play.
  game.world.RunFrames(240);
  game.Press();
  game.world.RunFrame(1.0 / 60);
  game.scene.playerControl->Fever(true);
  // A second of fever first, so the start's one-off work (the start screen's
  // slide-out, lists reaching their working size) is behind us.
  for (int i = 0; i < 50; ++i) game.world.RunFrame(0.02);
  const long before = benchsupport::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    game.world.RunFrame(0.02);
    ++frames;
    if (game.scene.gameManager->isWalk) state.SkipWithError("reached the walk line");
  }
  state.counters["allocs_per_frame"] = static_cast<double>(benchsupport::allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FeverStepNinePatterns)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond)->Iterations(150)->Repetitions(5)->ReportAggregatesOnly(true);

// Standing on the start screen: the course spins, the lights swing.
void BM_SteadyStartScreenAllocations(benchmark::State& state) {
  Game game(30);
  game.world.RunFrames(300);
  const long before = benchsupport::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    game.world.RunFrame(1.0 / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(benchsupport::allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyStartScreenAllocations)->Unit(benchmark::kMicrosecond);

void BM_PeakMemory(benchmark::State& state) {
  for (auto _ : state) {
    Game game(30);
    game.world.RunFrames(600);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
