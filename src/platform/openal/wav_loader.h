#pragma once
// WAV files read and converted to 16-bit PCM (mono or stereo; files
// with more channels are mixed down to stereo). Used by every audio backend,
// the null one included, so a bad file fails the same way everywhere.
#include <memory>
#include <string>

#include "platform/audio.h"

namespace platform {

// Null with the reason in `error` when the file is missing, is not a regular
// file (a directory, a FIFO, a device: never opened for reading, so never
// waited on), is not a WAV, or holds an encoding we cannot decode.
std::shared_ptr<AudioClip> LoadWavClip(const std::string& path, std::string& error);

}  // namespace platform
