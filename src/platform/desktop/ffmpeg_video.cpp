#include "platform/desktop/ffmpeg_video.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

// FFmpeg is opened on the first clip, not linked: its libraries pull in well
// over a hundred others, and binding them at program start cost about 40 ms
// of every run, headless ones included, which never show a video.
struct FfmpegApi {
  decltype(&avformat_open_input) openInput = nullptr;
  decltype(&avformat_find_stream_info) findStreamInfo = nullptr;
  decltype(&av_find_best_stream) findBestStream = nullptr;
  decltype(&av_guess_frame_rate) guessFrameRate = nullptr;
  decltype(&av_read_frame) readFrame = nullptr;
  decltype(&avformat_close_input) closeInput = nullptr;
  decltype(&av_packet_alloc) packetAlloc = nullptr;
  decltype(&av_packet_free) packetFree = nullptr;
  decltype(&av_packet_unref) packetUnref = nullptr;
  decltype(&avcodec_alloc_context3) allocContext = nullptr;
  decltype(&avcodec_parameters_to_context) parametersToContext = nullptr;
  decltype(&avcodec_open2) openCodec = nullptr;
  decltype(&avcodec_send_packet) sendPacket = nullptr;
  decltype(&avcodec_receive_frame) receiveFrame = nullptr;
  decltype(&avcodec_free_context) freeContext = nullptr;
  decltype(&av_frame_alloc) frameAlloc = nullptr;
  decltype(&av_frame_free) frameFree = nullptr;
  decltype(&av_frame_unref) frameUnref = nullptr;
  decltype(&sws_getCachedContext) cachedScaler = nullptr;
  decltype(&sws_scale) scale = nullptr;
  decltype(&sws_freeContext) freeScaler = nullptr;
  std::string error;  // empty once every entry point is bound
};

// The sonames the headers were built against, e.g. "libavcodec.so.59".
std::string Soname(const char* base, int major) { return std::string(base) + ".so." + std::to_string(major); }

template <class F>
void Bind(void* library, const char* name, F*& out, std::string& error) {
  if (library != nullptr) out = reinterpret_cast<F*>(dlsym(library, name));
  if (out == nullptr && error.empty()) error = std::string("FFmpeg lacks ") + name;
}

FfmpegApi LoadFfmpeg() {
  FfmpegApi api;
  // The libraries stay loaded for the life of the process.
  auto open = [&api](const std::string& soname) {
    void* library = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr && api.error.empty()) api.error = "cannot load " + soname;
    return library;
  };
  void* util = open(Soname("libavutil", LIBAVUTIL_VERSION_MAJOR));
  void* codec = open(Soname("libavcodec", LIBAVCODEC_VERSION_MAJOR));
  void* format = open(Soname("libavformat", LIBAVFORMAT_VERSION_MAJOR));
  void* scaler = open(Soname("libswscale", LIBSWSCALE_VERSION_MAJOR));
  std::string& e = api.error;
  Bind(format, "avformat_open_input", api.openInput, e);
  Bind(format, "avformat_find_stream_info", api.findStreamInfo, e);
  Bind(format, "av_find_best_stream", api.findBestStream, e);
  Bind(format, "av_guess_frame_rate", api.guessFrameRate, e);
  Bind(format, "av_read_frame", api.readFrame, e);
  Bind(format, "avformat_close_input", api.closeInput, e);
  Bind(codec, "av_packet_alloc", api.packetAlloc, e);
  Bind(codec, "av_packet_free", api.packetFree, e);
  Bind(codec, "av_packet_unref", api.packetUnref, e);
  Bind(codec, "avcodec_alloc_context3", api.allocContext, e);
  Bind(codec, "avcodec_parameters_to_context", api.parametersToContext, e);
  Bind(codec, "avcodec_open2", api.openCodec, e);
  Bind(codec, "avcodec_send_packet", api.sendPacket, e);
  Bind(codec, "avcodec_receive_frame", api.receiveFrame, e);
  Bind(codec, "avcodec_free_context", api.freeContext, e);
  Bind(util, "av_frame_alloc", api.frameAlloc, e);
  Bind(util, "av_frame_free", api.frameFree, e);
  Bind(util, "av_frame_unref", api.frameUnref, e);
  Bind(scaler, "sws_getCachedContext", api.cachedScaler, e);
  Bind(scaler, "sws_scale", api.scale, e);
  Bind(scaler, "sws_freeContext", api.freeScaler, e);
  return api;
}

// Decoding runs on worker threads, so the first ones may race to load.
const FfmpegApi& Ffmpeg() {
  static const FfmpegApi api = LoadFfmpeg();
  return api;
}

// A clip opened for one pass: its best video stream and a decoder for it.
struct OpenClip {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  int stream = -1;
  double framesPerSecond = 30;
};

void CloseInput(const FfmpegApi& ff, OpenClip& in) {
  ff.freeContext(&in.codec);
  ff.closeInput(&in.format);
}

// Empty when the clip is open; otherwise why it cannot be.
std::string OpenInput(const FfmpegApi& ff, const std::string& path, OpenClip& in) {
  if (ff.openInput(&in.format, path.c_str(), nullptr, nullptr) < 0) return "not a readable video file";
  const AVCodec* decoder = nullptr;
  if (ff.findStreamInfo(in.format, nullptr) >= 0) {
    in.stream = ff.findBestStream(in.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  }
  if (in.stream < 0 || decoder == nullptr) return "no video stream";
  AVStream* video = in.format->streams[in.stream];
  const AVRational rate = ff.guessFrameRate(in.format, video, nullptr);
  if (rate.num > 0 && rate.den > 0) in.framesPerSecond = av_q2d(rate);
  in.codec = ff.allocContext(decoder);
  if (in.codec == nullptr) return "no decoder";
  // One decoding thread: frame threads would each hold pictures of their own.
  in.codec->thread_count = 1;
  if (ff.parametersToContext(in.codec, video->codecpar) < 0 || ff.openCodec(in.codec, decoder, nullptr) < 0) {
    return "no decoder";
  }
  return {};
}

}  // namespace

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
