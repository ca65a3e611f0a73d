/*
 * Decodes a WAV file through SDL into a clip of native-endian 16-bit samples, or returns null with
 * SDL's message in `error`.
 */
#include "platform/desktop/wav_loader.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

std::shared_ptr<AudioClip> LoadWavClip(const std::string& path, std::string& error) {
  // SDL_LoadWAV and SDL_ConvertAudio need no SDL_Init: headless runs use them too.
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &data, &length)) {
    error = SDL_GetError();
    return nullptr;
  }
  // Mono stays mono; a 6-channel file is mixed down to 2. The rate is the same on both sides, so
  // nothing is resampled.
  const int channels = std::min<int>(spec.channels, 2);
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                        spec.freq) < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(data);
    return nullptr;
  }
  // SDL converts in place, so the buffer must hold the largest intermediate size: 8-bit samples,
  // for one, double.
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  if (length > 0) std::memcpy(work.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = SDL_GetError();
    return nullptr;
  }
  const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;

  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = spec.freq;
  clip->channels = channels;
  // Counts samples across channels, not frames; an odd last byte is dropped.
  clip->samples.resize(bytes / sizeof(int16_t));
  std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(int16_t));
  return clip;
}

}  // namespace platform
