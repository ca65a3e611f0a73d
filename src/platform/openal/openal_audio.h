#pragma once
// The OpenAL backend. Each source gets one OpenAL source for its main sound;
// one-shots borrow from a shared pool (the oldest one-shot is cut short when
// all are busy). Sounds are 2D: positioned on the listener, never attenuated.
// OpenAL types stay inside the .cpp so callers need no AL headers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace platform {

class OpenAlAudio : public AudioSystem {
 public:
  // One-shots that can sound at once; more cut the oldest short.
  static constexpr int kOneShotPool = 24;

  // The default output device; null with the reason in `error` when none opens
  // (no sound card: CI, servers).
  static std::unique_ptr<OpenAlAudio> Open(World& world, ClipLoader loader, std::string& error);
  // A device that mixes into memory instead of a sound card, at `sampleRate`
  // frames per second, 16-bit stereo; time passes only through RenderLoopback.
  static std::unique_ptr<OpenAlAudio> OpenLoopback(World& world, ClipLoader loader, int sampleRate,
                                                   std::string& error);
  ~OpenAlAudio() override;

  const char* BackendName() const override { return "openal"; }

  // Loopback devices only: mixes the next `frames` frames and appends them to
  // `out` as interleaved left, right samples.
  void RenderLoopback(int frames, std::vector<int16_t>& out);

  SourceId CreateSource() override;
  void DestroySource(SourceId source) override;
  void Play(SourceId source, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
  void PlayOneShot(SourceId source, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                   float volumeScale) override;
  void Stop(SourceId source) override;
  bool IsPlaying(SourceId source) const override;
  void SetParams(SourceId source, const VoiceParams& params) override;

 protected:
  void ApplyPause(bool paused) override;

 private:
  struct Impl;
  OpenAlAudio(World& world, ClipLoader loader, std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

// Adds the world's audio service: always the null backend when headless;
// otherwise OpenAL, or the null backend with one log line when no device opens.
// Both read clips with LoadWavClip.
AudioSystem& InstallAudio(World& world, bool headless);

}  // namespace platform
