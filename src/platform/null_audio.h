#pragma once
// The audio backend of headless runs and of machines without a sound device:
// nothing is heard, but every source keeps the state it would have on a real
// device. A sound plays for its clip's length / pitch in real time (a looping
// main sound until stopped); time held by the master pause does not count.
// Progress is made in the frame's service phase, by the frame's real duration.
#include <vector>

#include "platform/audio.h"

namespace platform {

class NullAudio : public AudioSystem, public FrameHook {
 public:
  // `loader` reads the files, so a bad file fails here as it would with sound.
  NullAudio(World& world, ClipLoader loader);

  const char* BackendName() const override { return "null"; }

  SourceId CreateSource() override;
  void DestroySource(SourceId source) override;
  void Play(SourceId source, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
  void PlayOneShot(SourceId source, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                   float volumeScale) override;
  void Stop(SourceId source) override;
  bool IsPlaying(SourceId source) const override;
  void SetParams(SourceId source, const VoiceParams& params) override;

  void RunHook() override;

 protected:
  void ApplyPause(bool) override {}

 private:
  struct Voice {
    SourceId source = 0;
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // clip seconds played
    bool oneShot = false;
  };
  struct SourceState {
    SourceId id = 0;
    VoiceParams params;
  };
  SourceState* Find(SourceId source);
  void RemoveVoices(SourceId source);

  std::vector<SourceState> sources_;
  std::vector<Voice> voices_;
  SourceId nextId_ = 1;
};

}  // namespace platform
