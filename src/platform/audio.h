#pragma once
// Sound: clips, the AudioSource component that plays them, and the AudioSystem
// service that mixes them (OpenAL on the desktop, NullAudio headless).
//
// A source has one main sound (Play restarts it from the start, also when it
// is already playing) and any number of one-shots that overlap each other and
// the main sound. Volume and pitch changes reach every sound of the source at
// once, the ones already playing included, so muting a source silences it.
// Every play is traced as a "sound" event.
//
// The master pause holds sound while any reason holds (the application is in
// the background, a full-screen ad covers the game); sources keep reporting
// IsPlaying while held and go on from where they were when the last reason
// clears. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/world.h"

namespace platform {

// Decoded sound, always 16-bit signed PCM, interleaved when stereo.
struct AudioClip {
  std::string name;     // file name without folder and extension: "break"
  int sampleRate = 0;   // frames per second, typically 44100
  int channels = 0;     // 1 or 2
  std::vector<int16_t> samples;

  size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  // Seconds at pitch 1.
  double Length() const { return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0.0; }
};

// Reads a sound file into a clip; on failure returns null and says why in `error`.
using ClipLoader = std::function<std::shared_ptr<AudioClip>(const std::string& path, std::string& error)>;

enum class AudioPauseReason : uint8_t { ApplicationPause, FullScreenAd };

// What a source asks of its sounds; volume 0..1, pitch 1 = recorded speed
// (0.4 plays at 40 % speed and sounds lower; the length stretches to 1 / pitch).
struct VoiceParams {
  float volume = 1;
  float pitch = 1;
  bool loop = false;
};

class AudioSystem : public WorldService {
 public:
  using SourceId = uint32_t;

  AudioSystem(World& world, ClipLoader loader);
  ~AudioSystem() override;

  // "null" or "openal"; for state dumps and start-up lines.
  virtual const char* BackendName() const = 0;

  // --- Clips --------------------------------------------------------------------
  // The clip at `path`, shared by every caller that names the same path; null
  // with one log line when the file cannot be read (missing, not a WAV, corrupt).
  std::shared_ptr<AudioClip> LoadClip(const std::string& path);
  // Reads the clip at `path` now and keeps it for the LoadClip that will ask
  // for it, so a scene's preparation takes the decoding out of the frame that
  // builds the scene. A file that cannot be read is left for that LoadClip to
  // report, so the log reads as if nothing had been read ahead.
  void PreloadClip(const std::string& path);

  // --- Master pause ---------------------------------------------------------------
  void SetPaused(AudioPauseReason reason, bool paused);
  // True while any reason holds.
  bool IsPaused() const { return pauseReasons_ != 0; }
  bool IsPausedFor(AudioPauseReason reason) const { return (pauseReasons_ & Bit(reason)) != 0; }

  // --- Used by AudioSource ----------------------------------------------------------
  virtual SourceId CreateSource() = 0;
  // Stops the source's sounds and forgets it.
  virtual void DestroySource(SourceId source) = 0;
  // Restarts the source's main sound with `clip` from the start.
  virtual void Play(SourceId source, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) = 0;
  // Starts one more sound on the source; never loops. `volumeScale` multiplies
  // the source's volume for this sound only.
  virtual void PlayOneShot(SourceId source, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                           float volumeScale) = 0;
  // Stops the main sound and every one-shot of the source.
  virtual void Stop(SourceId source) = 0;
  virtual bool IsPlaying(SourceId source) const = 0;
  // Applies new volume, pitch and loop to the sounds already playing.
  virtual void SetParams(SourceId source, const VoiceParams& params) = 0;

 protected:
  // Called when the first reason is set (true) and when the last one clears (false).
  virtual void ApplyPause(bool paused) = 0;
  World& GetWorld() const { return world_; }

 private:
  static uint32_t Bit(AudioPauseReason r) { return 1u << static_cast<uint32_t>(r); }
  // Reads, names and keeps the clip; null with `error` set when it cannot.
  std::shared_ptr<AudioClip> ReadClip(const std::string& path, std::string& error);

  World& world_;
  ClipLoader loader_;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
  uint32_t pauseReasons_ = 0;
};

// Plays clips through the world's AudioSystem. Hiding the object or disabling
// the component stops its sounds, and a hidden source does not play. Using a
// source in a world without an AudioSystem is a programming error (fail.h).
class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(std::shared_ptr<AudioClip> clip) : clip_(std::move(clip)) {}
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // Takes effect at the next Play.
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }

  float Volume() const { return params_.volume; }
  // Clamped to 0..1; 0 mutes the source, sounds already playing included.
  void SetVolume(float volume);
  float Pitch() const { return params_.pitch; }
  // Negative values are stored as 0: the sound stands still but counts as playing.
  void SetPitch(float pitch);
  bool Loop() const { return params_.loop; }
  void SetLoop(bool loop);

  // Restarts the main sound from the start; nothing without a clip.
  void Play();
  // One more overlapping sound of `clip` (null does nothing).
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  void Stop();
  // Any sound of the source playing, held by the master pause included.
  bool IsPlaying() const;

  void OnDisable() override;

 private:
  AudioSystem& System();
  void PushParams();
  void TracePlay(const AudioClip& clip, float volume, bool oneShot);

  std::shared_ptr<AudioClip> clip_;
  VoiceParams params_;
  AudioSystem* system_ = nullptr;
  AudioSystem::SourceId id_ = 0;
};

}  // namespace platform
