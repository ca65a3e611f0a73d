/*
 * Asks node's os module for the host name under Emscripten.
 */
#include "platform/node/node_host_name.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

namespace {
EM_JS(char*, node_host_name, (), { return allocateUTF8(require('os').hostname()); });
}  // namespace

namespace platform {

std::string NodeHostName() {
  // allocateUTF8 takes its buffer from the C heap, hence the copy and the free.
  char* text = node_host_name();
  std::string name = text ? text : "";
  std::free(text);
  return name;
}

}  // namespace platform

#else

namespace platform {

std::string NodeHostName() { return {}; }

}  // namespace platform

#endif
