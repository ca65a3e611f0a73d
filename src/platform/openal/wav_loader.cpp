/*
 * Reads a WAV file whole, walks its chunks to find the format and the sample data, checks that the
 * encoding is one it can convert, then turns each sample into 16 bits through ToSixteen. The
 * format is checked before any sample is touched, because the frame size used to step through the
 * data comes from it.
 */
#include "platform/openal/wav_loader.h"

#include "platform/openal/sound_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xfffe;

// Little-endian value of up to four bytes, built from the last byte down: 44 AC 00 00 (hex) gives
// 0xAC44, 44100.
uint32_t Le(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// One sample of `bits` bits (8 unsigned, 16/24/32 signed, or 32-bit float)
// as 16-bit signed.
int16_t ToSixteen(const unsigned char* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    // Copied because p may not be aligned for a float.
    std::memcpy(&f, p, sizeof f);
    // NaN would pass through the clamp and has no integer value, so it becomes silence.
    if (!std::isfinite(f)) f = 0;
    return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
  }
  switch (bits) {
    case 8:
      // Unsigned 8-bit sound is centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16:
      return static_cast<int16_t>(Le(p, 2));
    default:  // 24 or 32: keep the top 16 bits
      // The top two bytes start at p + 1 for 24 bits and p + 2 for 32; the rest is dropped without
      // rounding.
      return static_cast<int16_t>(Le(p + bits / 8 - 2, 2));
  }
}

}  // namespace

std::shared_ptr<AudioClip> LoadWavClip(const std::string& path, std::string& error) {
  std::vector<unsigned char> file;
  if (!ReadRegularFile(path, file, error)) return nullptr;
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  // Chunks follow the header; only "fmt " and "data" matter, in any order.
  const unsigned char* fmt = nullptr;
  const unsigned char* data = nullptr;
  size_t fmtSize = 0, dataSize = 0;
  for (size_t at = 12; at + 8 <= file.size();) {
    const size_t size = Le(&file[at + 4], 4);
    const size_t body = at + 8;
    // A chunk that claims more than the file holds is cut to what is there, so a truncated file
    // still plays.
    const size_t available = std::min(size, file.size() - body);
    if (std::memcmp(&file[at], "fmt ", 4) == 0) {
      fmt = &file[body];
      fmtSize = available;
    } else if (std::memcmp(&file[at], "data", 4) == 0) {
      data = &file[body];
      dataSize = available;
    }
    // A 5-byte chunk takes 8 + 5 + 1 = 14 bytes. The step uses the claimed size, so an overlong
    // chunk ends the walk.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  // The fields read below reach up to byte 16.
  if (!fmt || fmtSize < 16) {
    error = "no format chunk";
    return nullptr;
  }
  if (!data) {
    error = "no data chunk";
    return nullptr;
  }
  uint16_t format = static_cast<uint16_t>(Le(fmt, 2));
  const int channels = static_cast<int>(Le(fmt + 2, 2));
  const int rate = static_cast<int>(Le(fmt + 4, 4));
  const int bits = static_cast<int>(Le(fmt + 14, 2));
  // An extensible header names the real format in its sub-format's first two bytes.
  if (format == kFormatExtensible && fmtSize >= 26) format = static_cast<uint16_t>(Le(fmt + 24, 2));
  const bool isFloat = format == kFormatFloat;
  const bool known = (format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                     (isFloat && bits == 32);
  if (!known) {
    error = "unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
    return nullptr;
  }
  // Zero channels would make the frame size zero and the division below fail.
  if (channels < 1 || rate <= 0) {
    error = "bad format chunk";
    return nullptr;
  }

  // More than two channels are mixed down: even ones to the left, odd ones to the right.
  const int outChannels = std::min(channels, 2);
  const size_t frameBytes = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
  // Stereo 24-bit frames take 6 bytes, so 100 bytes give 16 frames and the last 4 bytes are
  // ignored.
  const size_t frames = dataSize / frameBytes;
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = rate;
  clip->channels = outChannels;
  clip->samples.resize(frames * static_cast<size_t>(outChannels));
  for (size_t f = 0; f < frames; ++f) {
    const unsigned char* frame = data + f * frameBytes;
    if (channels <= 2) {
      for (int c = 0; c < channels; ++c)
        clip->samples[f * static_cast<size_t>(outChannels) + static_cast<size_t>(c)] =
            ToSixteen(frame + c * (bits / 8), bits, isFloat);
      continue;
    }
    // An int is wide enough: the 16-bit channel count puts at most 32768 samples on a side, which
    // sum to no more than 2^30 in size.
    int sum[2] = {0, 0}, count[2] = {0, 0};
    for (int c = 0; c < channels; ++c) {
      sum[c % 2] += ToSixteen(frame + c * (bits / 8), bits, isFloat);
      ++count[c % 2];
    }
    for (int side = 0; side < 2; ++side)
      clip->samples[f * 2 + static_cast<size_t>(side)] = static_cast<int16_t>(sum[side] / count[side]);
  }
  return clip;
}

}  // namespace platform
