// Cost of the null audio backend per frame with many sounds alive, and of a
// traced one-shot play (the wall-break path).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/openal/openal_audio.h"
#include "platform/world.h"

namespace {

// A low sample rate keeps a clip that outlasts the whole benchmark small.
std::shared_ptr<platform::AudioClip> SilentClip(double seconds) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = "break";
  clip->sampleRate = 10;
  clip->channels = 1;
  clip->samples.assign(static_cast<size_t>(seconds * clip->sampleRate), 0);
  return clip;
}

void BM_NullAudioFrame(benchmark::State& state) {
  platform::World world;
  platform::InstallAudio(world, true);
  const auto clip = SilentClip(1e5);
  const int sources = static_cast<int>(state.range(0));
  for (int i = 0; i < sources; ++i) {
    auto& s = world.CreateObject("sound").AddComponent<platform::AudioSource>(clip);
    s.Play();
    s.PlayOneShot(clip);
  }
  for (auto _ : state) world.RunFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * sources * 2);
}
BENCHMARK(BM_NullAudioFrame)->Arg(8)->Arg(64);

void BM_TracedOneShot(benchmark::State& state) {
  platform::World world;
  platform::RecordingTrace trace;
  world.GetTrace().AddSink(&trace);
  platform::InstallAudio(world, true);
  const auto clip = SilentClip(0.1);
  auto& source = world.CreateObject("blockSound").AddComponent<platform::AudioSource>();
  int n = 0;
  for (auto _ : state) {
    source.PlayOneShot(clip);
    if (++n % 1000 == 0) {
      state.PauseTiming();
      trace.Clear();
      world.RunFrame(1.0 / 60);
      state.ResumeTiming();
    }
  }
  world.GetTrace().RemoveSink(&trace);
}
BENCHMARK(BM_TracedOneShot);

}  // namespace

BENCHMARK_MAIN();
