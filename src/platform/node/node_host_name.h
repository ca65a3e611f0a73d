#pragma once
// The machine's host name as node reports it. Emscripten's C library answers
// gethostname() with a fixed name of its own, so a device identifier that
// falls back to the host name (no machine-id file, as in many containers)
// would differ from the desktop build's on the same machine.
#include <string>

namespace platform {

// Empty in a native build, whose C library knows the host name itself.
std::string NodeHostName();

}  // namespace platform
