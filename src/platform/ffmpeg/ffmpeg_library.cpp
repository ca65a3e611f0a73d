#include "platform/ffmpeg/ffmpeg_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

namespace platform {

namespace {

// FFmpeg is opened on the first clip, not linked: its libraries pull in well
// over a hundred others, and binding them at program start cost about 40 ms
// of every run, headless ones included, which never show a video.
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

}  // namespace

// Decoding runs on worker threads, so the first ones may race to load.
const FfmpegApi& Ffmpeg() {
  static const FfmpegApi api = LoadFfmpeg();
  return api;
}

void CloseInput(const FfmpegApi& ff, OpenClip& in) {
  ff.freeContext(&in.codec);
  ff.closeInput(&in.format);
}

// Empty when the clip is open; otherwise why it cannot be.
std::string OpenInput(const FfmpegApi& ff, const std::string& path, OpenClip& in) {
  // Only a regular file is opened: a FIFO would block the worker, and with it
  // the main thread's next change of clip, until something wrote to it.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "not a readable video file";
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

}  // namespace platform
