#pragma once
// The bytes of a sound file, for the WAV and Ogg Vorbis readers.
#include <string>
#include <vector>

namespace platform {

// The whole file in `out`; false with the reason in `error` when it is
// missing or unreadable, or is not a regular file (a directory, a FIFO, a
// device: never read, so never waited on).
bool ReadRegularFile(const std::string& path, std::vector<unsigned char>& out, std::string& error);

}  // namespace platform
