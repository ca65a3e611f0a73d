#include "platform/ffmpeg/ffmpeg_video.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ffmpeg/ffmpeg_library.h"

// Index: the main thread's side (players, Stop, the first frame, Advance,
// the service phase), then the worker's Decode.

namespace platform {

size_t FfmpegVideo::Stream::FramesAhead() const {
  size_t n = 0;
  for (const Decoded& d : ahead) n += d.end ? 0 : 1;
  return n;
}

FfmpegVideo::FfmpegVideo(World& world, bool inStep) : world_(world), inStep_(inStep) { world.AddServicePump(this); }

FfmpegVideo::~FfmpegVideo() {
  for (auto& [id, s] : players_) Close(s);
}

FfmpegVideo::State* FfmpegVideo::Find(PlayerId player) {
  auto it = players_.find(player);
  return it == players_.end() ? nullptr : &it->second;
}

const FfmpegVideo::State* FfmpegVideo::Find(PlayerId player) const {
  auto it = players_.find(player);
  return it == players_.end() ? nullptr : &it->second;
}

void FfmpegVideo::Close(State& s) {
  if (s.stream) {
    {
      std::lock_guard<std::mutex> lock(s.stream->mutex);
      s.stream->cancel = true;
    }
    s.stream->room.notify_all();
  }
  if (s.worker.joinable()) s.worker.join();
  const bool looping = s.looping;
  s = State{};
  s.looping = looping;
}

VideoBackend::PlayerId FfmpegVideo::CreatePlayer() {
  const PlayerId id = nextId_++;
  players_[id];
  return id;
}

void FfmpegVideo::DestroyPlayer(PlayerId player) {
  if (State* s = Find(player)) {
    Close(*s);
    players_.erase(player);
  }
}

void FfmpegVideo::SetClip(PlayerId player, const VideoClip& clip) {
  State* s = Find(player);
  if (s == nullptr) return;
  Close(*s);
  s->clip = clip;
  if (clip.Empty()) return;
  s->stream = std::make_shared<Stream>();
  s->worker = std::thread([path = clip.path, stream = s->stream] { Decode(path, *stream); });
}

void FfmpegVideo::Play(PlayerId player) {
  if (State* s = Find(player); s != nullptr && s->stream && !s->reported) s->playing = true;
}

void FfmpegVideo::Stop(PlayerId player) {
  State* s = Find(player);
  if (s == nullptr) return;
  s->playing = false;
  s->position = 0;
  // Already on the first frame (a clip just set, say): what is decoded ahead follows it.
  if (!s->ready || (s->shownIndex == 0 && !s->awaitingLoop)) return;
  s->current = s->first;
  s->shownIndex = 0;
  s->awaitingLoop = false;
  Stream& st = *s->stream;
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    st.generation = ++s->generation;
    for (Decoded& d : st.ahead) {
      if (!d.end) st.spare.push_back(std::move(d.frame));
    }
    st.ahead.clear();
  }
  st.room.notify_all();
}

void FfmpegVideo::SetLooping(PlayerId player, bool looping) {
  if (State* s = Find(player)) s->looping = looping;
}

bool FfmpegVideo::IsPlaying(PlayerId player) const {
  const State* s = Find(player);
  return s != nullptr && s->playing;
}

int64_t FfmpegVideo::FrameIndex(PlayerId player) const {
  const State* s = Find(player);
  return s != nullptr && s->ready ? s->shownIndex : 0;
}

TextureHandle FfmpegVideo::Texture(PlayerId player) const {
  const State* s = Find(player);
  // The texture exists from the moment the clip opens, not only once decoded,
  // so surfaces given it at SetClip show the video when it arrives.
  return s != nullptr && s->stream && !s->reported ? TextureHandle{player} : TextureHandle{};
}

const VideoFrame* FfmpegVideo::CurrentFrame(PlayerId player) const {
  const State* s = Find(player);
  return s != nullptr && s->ready ? &s->current : nullptr;
}

size_t FfmpegVideo::FramesHeld(PlayerId player) const {
  const State* s = Find(player);
  if (s == nullptr || !s->stream) return 0;
  std::lock_guard<std::mutex> lock(s->stream->mutex);
  return s->stream->FramesAhead() + s->stream->spare.size() + (s->ready ? 2 : 0);
}

void FfmpegVideo::Report(State& s, const std::string& why) {
  world_.GetLog().Write("Video: cannot open " + s.clip.path + ": " + why);
  s.reported = true;
  s.playing = false;
}

bool FfmpegVideo::TakeFirstFrame(State& s) {
  Stream& st = *s.stream;
  std::unique_lock<std::mutex> lock(st.mutex);
  if (inStep_) st.decoded.wait(lock, [&] { return !st.ahead.empty() || !st.error.empty(); });
  if (st.ahead.empty() || st.ahead.front().end) {
    if (st.ahead.empty() && st.error.empty()) return false;  // not decoded yet
    const std::string why = st.ahead.empty() ? st.error : "no frames";
    lock.unlock();
    Report(s, why);
    return false;
  }
  s.framesPerSecond = st.framesPerSecond;
  s.current = std::move(st.ahead.front().frame);
  st.ahead.pop_front();
  lock.unlock();
  st.room.notify_all();
  s.first = s.current;
  s.shownIndex = 0;
  s.ready = true;
  return true;
}

// Shows the latest decoded frame the clock has reached; frames it has passed
// are skipped (their buffers go back to the worker).
void FfmpegVideo::Advance(State& s, double seconds) {
  Stream& st = *s.stream;
  s.position += seconds;
  auto target = [&s] { return static_cast<int64_t>(std::floor(s.position * s.framesPerSecond + 1e-9)); };
  std::unique_lock<std::mutex> lock(st.mutex);
  for (;;) {
    if (st.ahead.empty()) {
      if (!st.error.empty()) {
        const std::string why = st.error;
        lock.unlock();
        Report(s, why);
        return;
      }
      // In step, the frame the clock has reached is waited for; it is at
      // most kFramesAhead decodes away.
      if (!inStep_ || (!s.awaitingLoop && target() <= s.shownIndex)) break;
      st.decoded.wait(lock, [&] { return !st.ahead.empty() || !st.error.empty(); });
      continue;
    }
    Decoded& d = st.ahead.front();
    if (d.generation != s.generation) {  // decoded before a Stop
      if (!d.end) st.spare.push_back(std::move(d.frame));
      st.ahead.pop_front();
      continue;
    }
    if (d.end) {
      const double length = static_cast<double>(d.index) / s.framesPerSecond;
      if (s.position < length) break;
      if (!s.looping) {
        s.position = length;
        s.playing = false;
        break;  // the end stays queued: a later Play with looping on goes round
      }
      s.position = std::fmod(s.position, length);
      s.awaitingLoop = true;
      st.ahead.pop_front();
      continue;
    }
    if (d.index > target()) break;
    std::swap(s.current, d.frame);
    st.spare.push_back(std::move(d.frame));
    s.shownIndex = d.index;
    s.awaitingLoop = false;
    st.ahead.pop_front();
  }
  lock.unlock();
  st.room.notify_all();
}

void FfmpegVideo::RunHook() {
  const double dt = world_.Clock().RealDelta();
  for (auto& [id, s] : players_) {
    if (!s.stream || s.reported) continue;
    if (!s.ready) {
      TakeFirstFrame(s);
      continue;  // the first frame shows before any time passes
    }
    if (s.playing) Advance(s, dt);
  }
}

// Runs on the worker thread: touches only `st`, under its mutex. One pass
// through the clip per turn of the outer loop (the first, each loop, each
// restart after a Stop); each picture waits for room ahead before it is
// converted into a buffer the main thread handed back, or a new one.
void FfmpegVideo::Decode(const std::string& path, Stream& st) {
  const FfmpegApi& ff = Ffmpeg();
  auto fail = [&st](const std::string& why) {
    {
      std::lock_guard<std::mutex> lock(st.mutex);
      st.error = why;
    }
    st.decoded.notify_all();
  };
  if (!ff.error.empty()) return fail(ff.error);
  AVPacket* packet = ff.packetAlloc();
  AVFrame* frame = ff.frameAlloc();
  SwsContext* scaler = nullptr;
  uint64_t generation = 0;
  for (;;) {
    OpenClip in;
    const std::string error = OpenInput(ff, path, in);
    if (!error.empty()) {
      CloseInput(ff, in);
      fail(error);
      break;
    }
    {
      std::lock_guard<std::mutex> lock(st.mutex);
      st.framesPerSecond = in.framesPerSecond;
    }
    int64_t index = 0;
    bool going = true;
    // False when this pass must end: the player went away or was stopped.
    auto handOver = [&]() -> bool {
      std::unique_lock<std::mutex> lock(st.mutex);
      st.room.wait(lock, [&] { return st.cancel || st.generation != generation || st.FramesAhead() < kFramesAhead; });
      if (st.cancel || st.generation != generation) return false;
      Decoded d;
      d.generation = generation;
      d.index = index;
      if (!st.spare.empty()) {
        d.frame = std::move(st.spare.back());
        st.spare.pop_back();
      }
      lock.unlock();
      d.frame.width = frame->width;
      d.frame.height = frame->height;
      d.frame.rgba.resize(static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height) * 4);
      scaler = ff.cachedScaler(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                               frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      uint8_t* planes[4] = {d.frame.rgba.data(), nullptr, nullptr, nullptr};
      int strides[4] = {frame->width * 4, 0, 0, 0};
      if (scaler != nullptr) ff.scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
      lock.lock();
      if (st.cancel || st.generation != generation) {
        st.spare.push_back(std::move(d.frame));
        return false;
      }
      st.ahead.push_back(std::move(d));
      ++index;
      lock.unlock();
      st.decoded.notify_all();
      return true;
    };
    auto takeFrames = [&] {
      while (going && ff.receiveFrame(in.codec, frame) == 0) {
        going = handOver();
        ff.frameUnref(frame);
      }
    };
    while (going && ff.readFrame(in.format, packet) >= 0) {
      if (packet->stream_index == in.stream && ff.sendPacket(in.codec, packet) == 0) takeFrames();
      ff.packetUnref(packet);
    }
    if (going) {
      ff.sendPacket(in.codec, nullptr);
      takeFrames();
    }
    CloseInput(ff, in);

    std::unique_lock<std::mutex> lock(st.mutex);
    if (st.cancel) break;
    if (st.generation != generation) {  // stopped: from the start again
      generation = st.generation;
      continue;
    }
    // The end of the clip: its length is known now, and the next pass is
    // its loop, decoded ahead like any other frames.
    Decoded end;
    end.generation = generation;
    end.index = index;
    end.end = true;
    st.ahead.push_back(std::move(end));
    lock.unlock();
    st.decoded.notify_all();
    if (index == 0) break;  // nothing to loop over
  }
  ff.freeScaler(scaler);
  ff.frameFree(&frame);
  ff.packetFree(&packet);
}

}  // namespace platform
