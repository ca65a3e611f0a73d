#include "platform/posix/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#define BURSTRUN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BURSTRUN_LEAK_CHECKED 1
#endif
#endif

#ifdef BURSTRUN_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

namespace platform {

#ifdef BURSTRUN_LEAK_CHECKED

namespace {

// RTLD_NOLOAD only raises the flags of a library already loaded: no new
// library comes in, and the extra reference is never dropped.
int KeepLoaded(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

}  // namespace

void KeepLoadedLibrariesForLeakCheck() { dl_iterate_phdr(KeepLoaded, nullptr); }

#else

void KeepLoadedLibrariesForLeakCheck() {}

#endif

}  // namespace platform

#ifdef BURSTRUN_LEAK_CHECKED
// Read by the leak check of every program that links this file (each one that
// can open a window does): allocations made inside the system's GL and DRM
// drivers (Mesa's DRI drivers, libdrm and its per-vendor parts) are theirs.
extern "C" const char* __lsan_default_suppressions() { return "leak:/dri/\nleak:libdrm\n"; }
#endif
