/*
 * Connects the VideoPlayer component to whichever backend the world offers, and implements a
 * backend that only simulates playback. The component stores its clip and looping flag itself and
 * passes them on once Ensure has obtained a backend player, then copies that player's texture
 * handle to its target images. The recording backend logs calls, keeps a state per player and
 * moves playing clips forward in RunHook.
 */
#include "platform/video_player.h"

#include <algorithm>
#include <cmath>

namespace platform {

// --- VideoPlayer ---------------------------------------------------------------------------

VideoBackend::PlayerId VideoPlayer::Ensure() {
  // A nonzero `id_` implies a non-null `backend_`; the queries and OnDestroy rely on this and
  // check only the id.
  if (id_ != 0) return id_;
  if (backend_ == nullptr) backend_ = GetWorld().Service<VideoBackend>();
  // Nothing is remembered about the failure, so a later call finds a backend added since.
  if (backend_ == nullptr) return 0;
  id_ = backend_->CreatePlayer();
  // Settings made while there was no backend were only stored, so the new player receives them
  // here.
  backend_->SetLooping(id_, looping_);
  if (!clip_.Empty()) backend_->SetClip(id_, clip_);
  return id_;
}

void VideoPlayer::OnCreate() {
  Ensure();
  UpdateTargets();
}

void VideoPlayer::OnDestroy() {
  if (id_ != 0) backend_->DestroyPlayer(id_);
  id_ = 0;
}

void VideoPlayer::SetClip(const VideoClip& clip) {
  clip_ = clip;
  if (Ensure() != 0) backend_->SetClip(id_, clip_);
  // Whether the texture is valid depends on the clip having opened, so the targets are refreshed
  // after the backend has seen it.
  UpdateTargets();
}

void VideoPlayer::Play() {
  if (Ensure() != 0) backend_->Play(id_);
}

void VideoPlayer::Stop() {
  if (Ensure() != 0) backend_->Stop(id_);
}

void VideoPlayer::SetLooping(bool looping) {
  looping_ = looping;
  if (Ensure() != 0) backend_->SetLooping(id_, looping);
}

bool VideoPlayer::IsPlaying() const { return id_ != 0 && backend_->IsPlaying(id_); }

int64_t VideoPlayer::FrameIndex() const { return id_ != 0 ? backend_->FrameIndex(id_) : 0; }

TextureHandle VideoPlayer::Texture() const { return id_ != 0 ? backend_->Texture(id_) : TextureHandle{}; }

void VideoPlayer::AddTargetImage(RawImage* image) {
  // The pointer must not be null, as UpdateTargets dereferences every entry, and it must stay
  // alive while listed.
  targets_.push_back(image);
  UpdateTargets();
}

// The texture is invalid while no clip is open; a raw image without a valid
// texture draws nothing, so a clip that failed leaves its surfaces blank.
void VideoPlayer::UpdateTargets() {
  const TextureHandle texture = Texture();
  for (RawImage* image : targets_) image->SetTexture(texture);
}

// --- RecordingVideoBackend ---------------------------------------------------------------

RecordingVideoBackend::RecordingVideoBackend(World& world, double framesPerSecond, double clipSeconds)
    : world_(world), framesPerSecond_(framesPerSecond), clipSeconds_(clipSeconds) {
  world.AddServicePump(this);
}

RecordingVideoBackend::State* RecordingVideoBackend::Find(PlayerId player) {
  auto it = players_.find(player);
  return it == players_.end() ? nullptr : &it->second;
}

const RecordingVideoBackend::State* RecordingVideoBackend::Find(PlayerId player) const {
  auto it = players_.find(player);
  return it == players_.end() ? nullptr : &it->second;
}

VideoBackend::PlayerId RecordingVideoBackend::CreatePlayer() {
  // Ids count up from 1, which leaves 0 free to mean no player.
  const PlayerId id = nextId_++;
  players_[id] = State{};
  calls_.push_back("create " + std::to_string(id));
  return id;
}

void RecordingVideoBackend::DestroyPlayer(PlayerId player) {
  players_.erase(player);
  calls_.push_back("destroy " + std::to_string(player));
}

void RecordingVideoBackend::SetClip(PlayerId player, const VideoClip& clip) {
  // Recorded before the lookup, so calls for unknown players appear in the list too.
  calls_.push_back("clip " + std::to_string(player) + " " + clip.name);
  State* s = Find(player);
  if (s == nullptr) return;
  s->clip = clip;
  // Reset before the empty and failing cases return, so both leave the player closed and at rest.
  // The looping flag carries over from clip to clip.
  s->playing = false;
  s->position = 0;
  s->open = false;
  if (clip.Empty()) return;
  if (failing_.count(clip.path) != 0) {
    world_.GetLog().Write("Video: cannot open " + clip.path);
    return;
  }
  s->open = true;
}

void RecordingVideoBackend::Play(PlayerId player) {
  calls_.push_back("play " + std::to_string(player));
  // Without an open clip the call is recorded but playback does not start. The position is left
  // alone, so playing resumes where it was.
  if (State* s = Find(player); s != nullptr && s->open) s->playing = true;
}

void RecordingVideoBackend::Stop(PlayerId player) {
  calls_.push_back("stop " + std::to_string(player));
  if (State* s = Find(player)) {
    s->playing = false;
    s->position = 0;
  }
}

void RecordingVideoBackend::SetLooping(PlayerId player, bool looping) {
  calls_.push_back("loop " + std::to_string(player) + (looping ? " on" : " off"));
  if (State* s = Find(player)) s->looping = looping;
}

bool RecordingVideoBackend::IsPlaying(PlayerId player) const {
  const State* s = Find(player);
  return s != nullptr && s->playing;
}

int64_t RecordingVideoBackend::FrameIndex(PlayerId player) const {
  const State* s = Find(player);
  if (s == nullptr) return 0;
  // The small addition absorbs rounding in summed deltas: a product of 2.9999999999 counts as
  // frame 3 instead of 2.
  return static_cast<int64_t>(std::floor(s->position * framesPerSecond_ + 1e-9));
}

TextureHandle RecordingVideoBackend::Texture(PlayerId player) const {
  const State* s = Find(player);
  // Player ids double as texture ids: one texture per player, never reused.
  return s != nullptr && s->open ? TextureHandle{player} : TextureHandle{};
}

void RecordingVideoBackend::RunHook() {
  const double dt = world_.Clock().RealDelta();
  for (auto& [id, s] : players_) {
    if (!s.playing) continue;
    s.position += dt;
    // A clip length of zero or less means the clip never ends.
    if (clipSeconds_ <= 0 || s.position < clipSeconds_) continue;
    // With 3 second clips, a looping position of 3.02 wraps to 0.02, and the remainder also copes
    // with a delta longer than a whole clip. Without looping, at 30 frames a second, the position
    // becomes 3 - 1/30, which FrameIndex reports as 89, the last of frames 0 to 89.
    if (s.looping) {
      s.position = std::fmod(s.position, clipSeconds_);
    } else {
      // Holds the last frame, as a finished clip does on screen.
      s.position = std::max(0.0, clipSeconds_ - 1.0 / framesPerSecond_);
      s.playing = false;
    }
  }
}

}  // namespace platform
