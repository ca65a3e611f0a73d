/*
 * Simulates playback as bookkeeping: a voice is a clip plus the seconds of it played, and RunHook
 * moves voices on and drops the finished ones. An ended voice leaves voices_, so IsPlaying only
 * looks for one with the source's id. Settings live per source, so SetParams also changes the
 * pitch of sounds already running.
 */
#include "platform/null_audio.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Floating-point slack when comparing play positions with clip lengths.
constexpr double kEndSlack = 1e-9;
}  // namespace

NullAudio::NullAudio(World& world, ClipLoader loader) : AudioSystem(world, std::move(loader)) {
  world.AddServicePump(this);
}

AudioSystem::SourceId NullAudio::CreateSource() {
  sources_.push_back({nextId_, {}});
  return nextId_++;
}

void NullAudio::DestroySource(SourceId source) {
  // Voices go first, so none keeps the id of a source that is gone.
  RemoveVoices(source);
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [&](const SourceState& s) { return s.id == source; }),
                 sources_.end());
}

// The pointer aims into sources_, so it holds only until a source is created or destroyed.
NullAudio::SourceState* NullAudio::Find(SourceId source) {
  for (SourceState& s : sources_) {
    if (s.id == source) return &s;
  }
  return nullptr;
}

void NullAudio::RemoveVoices(SourceId source) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; }),
                voices_.end());
}

void NullAudio::Play(SourceId source, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
  SetParams(source, params);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) { return v.source == source && !v.oneShot; }),
                voices_.end());
  voices_.push_back({source, clip, 0.0, false});
}

void NullAudio::PlayOneShot(SourceId source, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                            float) {
  SetParams(source, params);
  voices_.push_back({source, clip, 0.0, true});
}

void NullAudio::Stop(SourceId source) { RemoveVoices(source); }

bool NullAudio::IsPlaying(SourceId source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; });
}

void NullAudio::SetParams(SourceId source, const VoiceParams& params) {
  if (SourceState* s = Find(source)) s->params = params;
}

void NullAudio::RunHook() {
  if (IsPaused() || voices_.empty()) return;
  const double dt = GetWorld().Clock().RealDelta();
  size_t kept = 0;
  for (Voice& v : voices_) {
    const SourceState* s = Find(v.source);
    const VoiceParams params = s ? s->params : VoiceParams{};
    const double length = v.clip->Length();
    v.position += dt * params.pitch;
    // A one-shot ends even when its source loops. A looping 2 s clip at 1.9 s that advances 0.3 s
    // wraps to 0.2 s; zero length skips fmod, which would give NaN.
    const bool loops = params.loop && !v.oneShot;
    if (loops && length > 0) {
      v.position = std::fmod(v.position, length);
    } else if (!loops && v.position + kEndSlack >= length) {
      // Ten steps of 0.1 s add up to just under 1.0; without the slack a 1 s clip would last a
      // frame longer.
      continue;
    }
    // Survivors slide down in order over dropped voices.
    if (&voices_[kept] != &v) voices_[kept] = std::move(v);
    ++kept;
  }
  voices_.resize(kept);
}

}  // namespace platform
