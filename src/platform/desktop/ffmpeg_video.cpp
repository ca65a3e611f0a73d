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

}  // namespace

FfmpegVideo::FfmpegVideo(World& world) : world_(world) { world.AddServicePump(this); }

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
  if (s.decoded) s.decoded->cancel = true;
  if (s.worker.joinable()) s.worker.join();
  s.decoded.reset();
  s.ready = false;
  s.reported = false;
  s.playing = false;
  s.position = 0;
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
  s->decoded = std::make_shared<Decoded>();
  s->worker = std::thread([path = clip.path, decoded = s->decoded] {
    Decode(path, *decoded);
    decoded->done = true;
  });
}

void FfmpegVideo::Play(PlayerId player) {
  if (State* s = Find(player); s != nullptr && s->decoded && !s->reported) s->playing = true;
}

void FfmpegVideo::Stop(PlayerId player) {
  if (State* s = Find(player)) {
    s->playing = false;
    s->position = 0;
  }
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
  if (s == nullptr || !s->ready || s->decoded->frames.empty()) return 0;
  const auto last = static_cast<int64_t>(s->decoded->frames.size()) - 1;
  return std::min(last, static_cast<int64_t>(std::floor(s->position * s->decoded->framesPerSecond + 1e-9)));
}

TextureHandle FfmpegVideo::Texture(PlayerId player) const {
  const State* s = Find(player);
  // The texture exists from the moment the clip opens, not only once decoded,
  // so surfaces given it at SetClip show the video when it arrives.
  return s != nullptr && s->decoded && !s->reported ? TextureHandle{player} : TextureHandle{};
}

const VideoFrame* FfmpegVideo::CurrentFrame(PlayerId player) const {
  const State* s = Find(player);
  if (s == nullptr || !s->ready || s->decoded->frames.empty()) return nullptr;
  return &s->decoded->frames[static_cast<size_t>(FrameIndex(player))];
}

void FfmpegVideo::RunHook() {
  const double dt = world_.Clock().RealDelta();
  for (auto& [id, s] : players_) {
    if (!s.decoded) continue;
    if (!s.ready && !s.reported && s.decoded->done) {
      if (s.worker.joinable()) s.worker.join();
      if (!s.decoded->error.empty() || s.decoded->frames.empty()) {
        world_.GetLog().Write("Video: cannot open " + s.clip.path + ": " +
                              (s.decoded->error.empty() ? "no frames" : s.decoded->error));
        s.reported = true;
        s.playing = false;
      } else {
        s.ready = true;
      }
      continue;  // the first frame shows before any time passes
    }
    if (!s.ready || !s.playing) continue;
    s.position += dt;
    const double length = static_cast<double>(s.decoded->frames.size()) / s.decoded->framesPerSecond;
    if (s.position < length) continue;
    if (s.looping) {
      s.position = std::fmod(s.position, length);
    } else {
      s.position = length;
      s.playing = false;
    }
  }
}

// Runs on the worker thread: touches only `out`.
void FfmpegVideo::Decode(const std::string& path, Decoded& out) {
  const FfmpegApi& ff = Ffmpeg();
  if (!ff.error.empty()) {
    out.error = ff.error;
    return;
  }
  AVFormatContext* format = nullptr;
  if (ff.openInput(&format, path.c_str(), nullptr, nullptr) < 0) {
    out.error = "not a readable video file";
    return;
  }
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = ff.packetAlloc();
  AVFrame* frame = ff.frameAlloc();
  const AVCodec* decoder = nullptr;
  int stream = -1;
  if (ff.findStreamInfo(format, nullptr) >= 0) {
    stream = ff.findBestStream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  }
  if (stream < 0 || decoder == nullptr) {
    out.error = "no video stream";
  } else {
    AVStream* video = format->streams[stream];
    const AVRational rate = ff.guessFrameRate(format, video, nullptr);
    if (rate.num > 0 && rate.den > 0) out.framesPerSecond = av_q2d(rate);
    codec = ff.allocContext(decoder);
    if (ff.parametersToContext(codec, video->codecpar) < 0 || ff.openCodec(codec, decoder, nullptr) < 0) {
      out.error = "no decoder";
    }
  }
  auto takeFrames = [&] {
    while (ff.receiveFrame(codec, frame) == 0) {
      VideoFrame f;
      f.width = frame->width;
      f.height = frame->height;
      f.rgba.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height) * 4);
      scaler = ff.cachedScaler(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    f.width, f.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      uint8_t* planes[4] = {f.rgba.data(), nullptr, nullptr, nullptr};
      int strides[4] = {f.width * 4, 0, 0, 0};
      if (scaler != nullptr) ff.scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
      out.frames.push_back(std::move(f));
      ff.frameUnref(frame);
    }
  };
  while (out.error.empty() && !out.cancel && ff.readFrame(format, packet) >= 0) {
    if (packet->stream_index == stream && ff.sendPacket(codec, packet) == 0) takeFrames();
    ff.packetUnref(packet);
  }
  if (out.error.empty() && !out.cancel) {
    ff.sendPacket(codec, nullptr);
    takeFrames();
  }
  ff.freeScaler(scaler);
  ff.frameFree(&frame);
  ff.packetFree(&packet);
  ff.freeContext(&codec);
  ff.closeInput(&format);
}

}  // namespace platform
