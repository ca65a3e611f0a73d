/*
 * Decodes a whole Ogg Vorbis file in memory into a mono or stereo clip, and chooses between this
 * reader and the WAV one by file name. Both readers report failure the same way: null, with the
 * reason in `error`.
 */
#include "platform/openal/vorbis_loader.h"

#include <cstdlib>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "platform/openal/sound_file.h"
#include "platform/openal/wav_loader.h"

namespace platform {

std::shared_ptr<AudioClip> LoadVorbisClip(const std::string& path, std::string& error) {
  std::vector<unsigned char> file;
  if (!ReadRegularFile(path, file, error)) return nullptr;
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  // The result counts frames, not single samples, and is negative on failure.
  const int frames =
      stb_vorbis_decode_memory(file.data(), static_cast<int>(file.size()), &channels, &rate, &decoded);
  if (frames < 0 || decoded == nullptr || channels < 1 || rate <= 0) {
    std::free(decoded);
    error = "not an Ogg Vorbis file";
    return nullptr;
  }
  // More than two channels are mixed down as the WAV reader does: even ones
  // to the left, odd ones to the right.
  const int outChannels = channels < 2 ? channels : 2;
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = rate;
  clip->channels = outChannels;
  clip->samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(outChannels));
  for (size_t f = 0; f < static_cast<size_t>(frames); ++f) {
    const short* frame = decoded + f * static_cast<size_t>(channels);
    if (channels <= 2) {
      for (int c = 0; c < channels; ++c) clip->samples[f * static_cast<size_t>(outChannels) + static_cast<size_t>(c)] = frame[c];
      continue;
    }
    // Each side is an average, so it cannot overflow: samples 100, 200, 301 give left (100 + 301)
    // / 2 = 200 and right 200. With three or more channels neither count is zero.
    int sums[2] = {0, 0}, counts[2] = {0, 0};
    for (int c = 0; c < channels; ++c) {
      sums[c % 2] += frame[c];
      ++counts[c % 2];
    }
    for (int side = 0; side < 2; ++side)
      clip->samples[f * 2 + static_cast<size_t>(side)] = static_cast<int16_t>(sums[side] / counts[side]);
  }
  // The decoder allocates this with malloc; the clip has its own copy.
  std::free(decoded);
  return clip;
}

std::shared_ptr<AudioClip> LoadSoundClip(const std::string& path, std::string& error) {
  // The match is case-sensitive: "a.OGG" goes to the WAV reader.
  const bool vorbis = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
  return vorbis ? LoadVorbisClip(path, error) : LoadWavClip(path, error);
}

}  // namespace platform
