#include "platform/desktop/ffmpeg_video.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform {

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
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
    out.error = "not a readable video file";
    return;
  }
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const AVCodec* decoder = nullptr;
  int stream = -1;
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  }
  if (stream < 0 || decoder == nullptr) {
    out.error = "no video stream";
  } else {
    AVStream* video = format->streams[stream];
    const AVRational rate = av_guess_frame_rate(format, video, nullptr);
    if (rate.num > 0 && rate.den > 0) out.framesPerSecond = av_q2d(rate);
    codec = avcodec_alloc_context3(decoder);
    if (avcodec_parameters_to_context(codec, video->codecpar) < 0 || avcodec_open2(codec, decoder, nullptr) < 0) {
      out.error = "no decoder";
    }
  }
  auto takeFrames = [&] {
    while (avcodec_receive_frame(codec, frame) == 0) {
      VideoFrame f;
      f.width = frame->width;
      f.height = frame->height;
      f.rgba.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height) * 4);
      scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    f.width, f.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      uint8_t* planes[4] = {f.rgba.data(), nullptr, nullptr, nullptr};
      int strides[4] = {f.width * 4, 0, 0, 0};
      if (scaler != nullptr) sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
      out.frames.push_back(std::move(f));
      av_frame_unref(frame);
    }
  };
  while (out.error.empty() && !out.cancel && av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream && avcodec_send_packet(codec, packet) == 0) takeFrames();
    av_packet_unref(packet);
  }
  if (out.error.empty() && !out.cancel) {
    avcodec_send_packet(codec, nullptr);
    takeFrames();
  }
  sws_freeContext(scaler);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
}

}  // namespace platform
