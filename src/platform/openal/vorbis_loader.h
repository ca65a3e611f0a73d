#pragma once
// Ogg Vorbis files decoded whole to 16-bit PCM (stb_vorbis), for clips too
// long to ship uncompressed: the music loop is 23 KB as Vorbis, 353 KB as WAV.
#include <memory>
#include <string>

#include "platform/audio.h"

namespace platform {

// Null with the reason in `error` when the file is missing, is not a regular
// file (sound_file.h) or is not Vorbis.
std::shared_ptr<AudioClip> LoadVorbisClip(const std::string& path, std::string& error);

// By the name's ending: ".ogg" is Vorbis, anything else WAV (wav_loader.h).
std::shared_ptr<AudioClip> LoadSoundClip(const std::string& path, std::string& error);

}  // namespace platform
