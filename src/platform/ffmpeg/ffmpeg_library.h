#pragma once
// FFmpeg for the video backend: its libraries opened on the first clip (not
// linked), and a clip opened for decoding. Used from decoding threads.
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace platform {

// The entry points the backend calls, bound from the libraries.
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

// Loaded once for the process, whichever thread asks first; `error` says
// what is missing when the libraries cannot be used.
const FfmpegApi& Ffmpeg();

// A clip opened for one pass: its best video stream and a decoder for it.
struct OpenClip {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  int stream = -1;
  double framesPerSecond = 30;
};

// Empty when the clip is open; otherwise why it cannot be. Close it either way.
std::string OpenInput(const FfmpegApi& ff, const std::string& path, OpenClip& in);
void CloseInput(const FfmpegApi& ff, OpenClip& in);

}  // namespace platform
