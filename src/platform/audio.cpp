/*
 * Keeps decoded clips by path, folds the pause reasons into one on/off signal for the backend, and
 * forwards each source's calls to it. A source registers with the world's AudioSystem on first use
 * and keeps the id it gets until it is destroyed. Volume, pitch and loop live in the source and go
 * along with each play or change.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"

namespace platform {

namespace {

// Holds the master pause while the application is in the background. It sits
// on an object of its own because application call-ins reach components only.
class AudioPauseListener : public Component {
 public:
  explicit AudioPauseListener(AudioSystem& audio) : audio_(audio) {}
  void OnApplicationPause(bool paused) override { audio_.SetPaused(AudioPauseReason::ApplicationPause, paused); }

 private:
  AudioSystem& audio_;
};

std::string ClipNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // "sfx/break.wav" gives "break"; a name whose only dot comes first, such as ".wav", stays whole
  // instead of becoming empty.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// Six decimals keep the trace readable: a float pitch of 0.404 would print as
// 0.40400001406669617.
double TraceNumber(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }

}  // namespace

// --- AudioSystem ------------------------------------------------------------------------

AudioSystem::AudioSystem(World& world, ClipLoader loader) : world_(world), loader_(std::move(loader)) {
  SceneObject& listener = world.CreateObject("AudioPause");
  // The pause reasons outlive a scene, so their listener must too, or a later background switch
  // would go unnoticed.
  listener.SetKeepAcrossScenes(true);
  listener.AddComponent<AudioPauseListener>(*this);
}

AudioSystem::~AudioSystem() = default;

std::shared_ptr<AudioClip> AudioSystem::LoadClip(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  std::string error;
  std::shared_ptr<AudioClip> clip = ReadClip(path, error);
  if (!clip) world_.GetLog().Write("Audio: cannot read " + path + ": " + (error.empty() ? "unknown error" : error));
  return clip;
}

void AudioSystem::PreloadClip(const std::string& path) {
  if (clips_.count(path)) return;
  std::string error;
  // The error is dropped on purpose: a failed read leaves no entry, so LoadClip reads the path
  // again and logs it.
  ReadClip(path, error);
}

std::shared_ptr<AudioClip> AudioSystem::ReadClip(const std::string& path, std::string& error) {
  std::shared_ptr<AudioClip> clip = loader_ ? loader_(path, error) : nullptr;
  if (!loader_) error = "no clip loader installed";
  if (!clip) return nullptr;
  clip->name = ClipNameOf(path);
  // Only successful reads are stored, so a path that failed is tried afresh at the next request.
  clips_[path] = clip;
  return clip;
}

void AudioSystem::SetPaused(AudioPauseReason reason, bool paused) {
  const bool wasPaused = IsPaused();
  if (paused) {
    pauseReasons_ |= Bit(reason);
  } else {
    pauseReasons_ &= ~Bit(reason);
  }
  // The backend hears only of changes between none and some. With both reasons set the bits are 3;
  // clearing ApplicationPause leaves 2, so sound stays held and no call is made.
  if (IsPaused() != wasPaused) ApplyPause(IsPaused());
}

// --- AudioSource --------------------------------------------------------------------------

AudioSource::~AudioSource() {
  if (system_) system_->DestroySource(id_);
}

AudioSystem& AudioSource::System() {
  if (!system_) {
    system_ = &GetWorld().Require<AudioSystem>("AudioSource on '" + Object().Name() + "'");
    id_ = system_->CreateSource();
  }
  return *system_;
}

void AudioSource::PushParams() {
  // Before first use there is no id to address; the values wait in params_ and reach the backend
  // with the next play.
  if (system_) system_->SetParams(id_, params_);
}

void AudioSource::SetVolume(float volume) {
  params_.volume = std::clamp(volume, 0.0f, 1.0f);
  PushParams();
}

void AudioSource::SetPitch(float pitch) {
  params_.pitch = std::max(pitch, 0.0f);
  PushParams();
}

void AudioSource::SetLoop(bool loop) {
  params_.loop = loop;
  PushParams();
}

void AudioSource::Play() {
  // Resolved before the checks, so a world without an AudioSystem fails even when there is no clip
  // or the source is hidden.
  AudioSystem& audio = System();
  if (!clip_ || !IsActiveAndEnabled()) return;
  audio.Play(id_, clip_, params_);
  TracePlay(*clip_, params_.volume, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  AudioSystem& audio = System();
  if (!clip || !IsActiveAndEnabled()) return;
  volumeScale = std::max(volumeScale, 0.0f);
  // The scale travels apart from params_, so later volume changes can still be multiplied by it;
  // the trace gets the product, 0.5 * 0.5 = 0.25.
  audio.PlayOneShot(id_, clip, params_, volumeScale);
  TracePlay(*clip, params_.volume * volumeScale, true);
}

void AudioSource::Stop() { System().Stop(id_); }

bool AudioSource::IsPlaying() const { return system_ && system_->IsPlaying(id_); }

void AudioSource::OnDisable() {
  // Tests system_ rather than calling System(), so hiding a source that was never used neither
  // registers it nor demands the service.
  if (system_) system_->Stop(id_);
}

void AudioSource::TracePlay(const AudioClip& clip, float volume, bool oneShot) {
  Trace& trace = GetWorld().GetTrace();
  if (!trace.Enabled()) return;
  trace.Emit("sound", {{"source", Object().Name()},
                       {"clip", clip.name},
                       {"pitch", TraceNumber(params_.pitch)},
                       {"volume", TraceNumber(volume)},
                       {"oneshot", oneShot}});
}

}  // namespace platform
