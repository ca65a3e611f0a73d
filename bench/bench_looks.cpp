// The CPU cost of what the scene draws besides plain meshes: posing the
// character figure, and every particle effect of the game running at once at
// its cap, with the heap allocations of a steady frame.
//   build/bench/bench_looks
#include <benchmark/benchmark.h>

#include <vector>

#include "content/character_figure.h"
#include "content/effect_looks.h"
#include "platform/animator.h"
#include "platform/particle_emitter.h"
#include "platform/render_list.h"
#include "platform/world.h"
#include "support/allocation_counter.h"

namespace {

using namespace platform;

constexpr double kFrame = 1.0 / 60;

// One frame of a running character: the animator advances, the figure poses
// and adds its parts and shadow.
void BM_FigureRunFrame(benchmark::State& state) {
  World world;
  SceneObject& character = world.CreateObject("Player");
  character.SetLocalScale(Vec3(0.3f));
  Animator& animator = character.AddComponent<Animator>();
  animator.DeclareCharacterParameters();
  animator.SetBool("isRun", true);
  const content::CharacterFigure& figure = character.AddComponent<content::CharacterFigure>();
  RenderList list;
  world.RunFrames(5);
  for (auto _ : state) {
    world.RunFrame(kFrame);
    list.Clear();
    figure.AddTo(list);
    benchmark::DoNotOptimize(list.meshes.data());
  }
}
BENCHMARK(BM_FigureRunFrame)->Unit(benchmark::kMicrosecond);

// All the game's effects shown together on a character moving at run speed
// (more than the game ever shows at once), after they have filled up.
void BM_AllEffectsSteadyFrame(benchmark::State& state) {
  World world;
  SceneObject& character = world.CreateObject("Player");
  character.SetLocalScale(Vec3(0.5f));
  const std::vector<Color> confetti = {Color(1, 0.86f, 0.1f), Color(0.1f, 0.88f, 1), Color(0.7f, 0.45f, 1)};
  const ParticleSettings looks[] = {content::RunDustLook(),   content::FeverSmokeLook(),
                                    content::FeverFlameLook(), content::FeverGainLook(),
                                    content::FeverWindLook(),  content::SplashLook(),
                                    content::ConfettiLook(confetti, true)};
  std::vector<const ParticleEmitter*> emitters;
  for (const ParticleSettings& look : looks)
    emitters.push_back(&world.CreateObject("Effect", &character).AddComponent<ParticleEmitter>(look));
  RenderList list;
  auto frame = [&] {
    character.SetLocalPosition(character.LocalPosition() + Vec3(0, 0, 25 * kFrame));
    world.RunFrame(kFrame);
    list.Clear();
    for (const ParticleEmitter* e : emitters) e->AddTo(list);
  };
  for (int i = 0; i < 180; ++i) frame();
  const long before = benchsupport::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(list.billboards.data());
    ++frames;
  }
  state.counters["billboards"] = static_cast<double>(list.billboards.size());
  state.counters["allocs_per_frame"] =
      static_cast<double>(benchsupport::allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_AllEffectsSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
