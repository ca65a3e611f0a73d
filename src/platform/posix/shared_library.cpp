/*
 * Loads a library at run time and looks up the named functions in order, stopping at the first
 * failure.
 */
#include "platform/posix/shared_library.h"

#include <dlfcn.h>

namespace platform {

bool OpenSharedLibrary(const char* soname, const char* label, const char* const* names, void** slots, size_t count,
                       std::string& error) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_GLOBAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = std::string("cannot load ") + label + ": " + (why != nullptr ? why : "unknown error");
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    slots[i] = dlsym(handle, names[i]);
    // Earlier slots are already filled by now, so after a false return the table must not be used.
    if (slots[i] == nullptr) {
      error = std::string(label) + " lacks " + names[i];
      return false;
    }
  }
  return true;
}

}  // namespace platform
