// Writes a synthetic promotional clip: H.264 (constrained baseline, yuv420p)
// in an MP4 file with its index at the front, a coloured field with a bar
// sweeping across it, so the cross-promotion button has something to play.
// H.264 baseline is the one video format every browser and phone decodes, and
// the index up front lets a browser start playing before the whole file is in.
// Nothing is downloaded; the frames are drawn here and encoded by libx264.
// The size defaults to the shipped clips' 320x180; larger ones (a 5-minute
// 1280x720 clip, say) measure how the player copes with long, big clips.
//   make_video_clip OUT.mp4 SECONDS HUE(0..360) [WIDTHxHEIGHT]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace {

constexpr int kFps = 30;
int width = 320, height = 180;

void HueToRgb(double hue, double value, int& r, int& g, int& b) {
  const double h = std::fmod(hue, 360.0) / 60.0, c = value, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double rr = 0, gg = 0, bb = 0;
  if (h < 1) rr = c, gg = x;
  else if (h < 2) rr = x, gg = c;
  else if (h < 3) gg = c, bb = x;
  else if (h < 4) gg = x, bb = c;
  else if (h < 5) rr = x, bb = c;
  else rr = c, bb = x;
  r = static_cast<int>(rr * 255), g = static_cast<int>(gg * 255), b = static_cast<int>(bb * 255);
}

// Paints frame `n` into a YUV 4:2:0 picture. A pixel's colour depends only on
// its row and on whether it lies on the bar, so each row's two colours are
// worked out once.
void Paint(AVFrame* f, int n, double hue) {
  const int bar = (n * 8) % width;
  for (int y = 0; y < height; ++y) {
    uint8_t luma[2], blue[2], red[2];  // [0] the field, [1] the bar
    for (int onBar = 0; onBar < 2; ++onBar) {
      int r, g, b;
      HueToRgb(hue + y * 0.5, onBar ? 1.0 : 0.75, r, g, b);
      if (onBar) r = g = b = 250;
      luma[onBar] = static_cast<uint8_t>(0.257 * r + 0.504 * g + 0.098 * b + 16);
      blue[onBar] = static_cast<uint8_t>(-0.148 * r - 0.291 * g + 0.439 * b + 128);
      red[onBar] = static_cast<uint8_t>(0.439 * r - 0.368 * g - 0.071 * b + 128);
    }
    for (int x = 0; x < width; ++x) {
      const int onBar = std::abs(x - bar) < 12 ? 1 : 0;
      f->data[0][y * f->linesize[0] + x] = luma[onBar];
      if ((x % 2) == 0 && (y % 2) == 0) {
        f->data[1][(y / 2) * f->linesize[1] + x / 2] = blue[onBar];
        f->data[2][(y / 2) * f->linesize[2] + x / 2] = red[onBar];
      }
    }
  }
}

int Fail(const char* what) {
  std::fprintf(stderr, "make_video_clip: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return Fail("usage: make_video_clip OUT.mp4 SECONDS HUE [WIDTHxHEIGHT]");
  if (argc == 5 && (std::sscanf(argv[4], "%dx%d", &width, &height) != 2 || width < 16 || height < 16 ||
                    width % 2 != 0 || height % 2 != 0))
    return Fail("the size is WIDTHxHEIGHT, even numbers of at least 16");
  av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are not for the script's output
  const char* out = argv[1];
  const int frames = static_cast<int>(std::atof(argv[2]) * kFps);
  const double hue = std::atof(argv[3]);

  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, "mp4", out) < 0) return Fail("no mp4 muxer");
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) return Fail("this FFmpeg has no libx264 encoder");
  AVStream* stream = avformat_new_stream(format, nullptr);
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  enc->width = width;
  enc->height = height;
  enc->time_base = AVRational{1, kFps};
  enc->framerate = AVRational{kFps, 1};
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  enc->gop_size = kFps;
  if (format->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Constant quality rather than a bit rate: the flat synthetic pictures need
  // little, and a larger test clip gets what its size needs. "slow" buys a
  // smaller file once, at the designer's machine. Single-threaded so the
  // same input always gives the same bytes.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "profile", "baseline", 0);
  av_dict_set(&options, "preset", "slow", 0);
  av_dict_set(&options, "crf", "26", 0);
  av_dict_set(&options, "threads", "1", 0);
  const int opened = avcodec_open2(enc, codec, &options);
  av_dict_free(&options);
  if (opened < 0) return Fail("cannot open the encoder");
  avcodec_parameters_from_context(stream->codecpar, enc);
  stream->time_base = enc->time_base;
  if (avio_open(&format->pb, out, AVIO_FLAG_WRITE) < 0) return Fail("cannot write the output file");
  // The index (moov) goes before the media data, rewritten at the end.
  AVDictionary* muxOptions = nullptr;
  av_dict_set(&muxOptions, "movflags", "+faststart", 0);
  const int header = avformat_write_header(format, &muxOptions);
  av_dict_free(&muxOptions);
  if (header < 0) return Fail("cannot write the header");

  AVFrame* frame = av_frame_alloc();
  frame->format = enc->pix_fmt;
  frame->width = width;
  frame->height = height;
  av_frame_get_buffer(frame, 0);
  AVPacket* packet = av_packet_alloc();
  auto drain = [&]() {
    while (avcodec_receive_packet(enc, packet) == 0) {
      av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
      packet->stream_index = stream->index;
      av_interleaved_write_frame(format, packet);
    }
  };
  for (int n = 0; n < frames; ++n) {
    av_frame_make_writable(frame);
    Paint(frame, n, hue);
    frame->pts = n;
    avcodec_send_frame(enc, frame);
    drain();
  }
  avcodec_send_frame(enc, nullptr);
  drain();
  av_write_trailer(format);
  avio_closep(&format->pb);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  avformat_free_context(format);
  return 0;
}
