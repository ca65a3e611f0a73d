#pragma once
// OpenAL, opened when a sound device is first wanted instead of linked: a
// headless run never needs it (nor the ALSA and sndio libraries it brings).
// Call sites read Al().alGenSources(...), the library's own names.
#include <AL/al.h>
#include <AL/alc.h>

#include <string>

#include "platform/posix/shared_library.h"

namespace platform {

#define BURSTRUN_OPENAL_FUNCTIONS(X)                                                                          \
  X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alGenBuffers) X(alGenSources) X(alGetSourcei)      \
  X(alSource3f) X(alSourcePause) X(alSourcePlay) X(alSourceStop) X(alSourcef) X(alSourcei) X(alcCloseDevice) \
  X(alcCreateContext) X(alcDestroyContext) X(alcGetProcAddress) X(alcIsExtensionPresent)                    \
  X(alcMakeContextCurrent) X(alcOpenDevice)

struct OpenAlLibrary {
  BURSTRUN_OPENAL_FUNCTIONS(BURSTRUN_LIBRARY_MEMBER)
};

// The library, opened on the first call; null with the reason in `error`
// when it cannot be opened or lacks a function.
const OpenAlLibrary* LoadOpenAl(std::string& error);

// For code that runs only once a device is open (so LoadOpenAl has succeeded).
const OpenAlLibrary& Al();

}  // namespace platform
