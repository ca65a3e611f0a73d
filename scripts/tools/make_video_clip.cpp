// Writes a short synthetic promotional clip: an MPEG-4 video in an MP4 file,
// a coloured field with a bar sweeping across it, so the cross-promotion
// button has something to play. Nothing is downloaded; the frames are drawn here.
//   make_video_clip OUT.mp4 SECONDS HUE(0..360)
#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {

constexpr int kWidth = 320, kHeight = 180, kFps = 30;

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

// Paints frame `n` into a YUV 4:2:0 picture.
void Paint(AVFrame* f, int n, double hue) {
  const int bar = (n * 8) % kWidth;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      int r, g, b;
      const bool onBar = std::abs(x - bar) < 12;
      HueToRgb(hue + y * 0.5, onBar ? 1.0 : 0.75, r, g, b);
      if (onBar) r = g = b = 250;
      f->data[0][y * f->linesize[0] + x] = static_cast<uint8_t>(0.257 * r + 0.504 * g + 0.098 * b + 16);
      if ((x % 2) == 0 && (y % 2) == 0) {
        f->data[1][(y / 2) * f->linesize[1] + x / 2] = static_cast<uint8_t>(-0.148 * r - 0.291 * g + 0.439 * b + 128);
        f->data[2][(y / 2) * f->linesize[2] + x / 2] = static_cast<uint8_t>(0.439 * r - 0.368 * g - 0.071 * b + 128);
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
  if (argc != 4) return Fail("usage: make_video_clip OUT.mp4 SECONDS HUE");
  const char* out = argv[1];
  const int frames = static_cast<int>(std::atof(argv[2]) * kFps);
  const double hue = std::atof(argv[3]);

  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, "mp4", out) < 0) return Fail("no mp4 muxer");
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) return Fail("no MPEG-4 encoder");
  AVStream* stream = avformat_new_stream(format, nullptr);
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  enc->width = kWidth;
  enc->height = kHeight;
  enc->time_base = AVRational{1, kFps};
  enc->framerate = AVRational{kFps, 1};
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  enc->bit_rate = 300000;
  enc->gop_size = kFps;
  if (format->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(enc, codec, nullptr) < 0) return Fail("cannot open the encoder");
  avcodec_parameters_from_context(stream->codecpar, enc);
  stream->time_base = enc->time_base;
  if (avio_open(&format->pb, out, AVIO_FLAG_WRITE) < 0) return Fail("cannot write the output file");
  if (avformat_write_header(format, nullptr) < 0) return Fail("cannot write the header");

  AVFrame* frame = av_frame_alloc();
  frame->format = enc->pix_fmt;
  frame->width = kWidth;
  frame->height = kHeight;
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
