#pragma once
// The system's GL driver, which SDL loads when the video subsystem starts and
// a context is made, keeps a few hundred bytes it never frees, and it is
// unloaded before a sanitized build's leak check runs at exit, so the report
// cannot even name it, let alone be told to ignore it. Starting video and
// making the window and context inside a LeakCheckPause keeps what is
// allocated there (on this thread) out of the report; leaks anywhere else are
// still reported. Outside sanitized builds it does nothing.
#if defined(__SANITIZE_ADDRESS__)
#define BURSTRUN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BURSTRUN_LEAK_CHECKED 1
#endif
#endif

#ifdef BURSTRUN_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

class LeakCheckPause {
 public:
#ifdef BURSTRUN_LEAK_CHECKED
  LeakCheckPause() { __lsan_disable(); }
  ~LeakCheckPause() { __lsan_enable(); }
#else
  // Not defaulted: a trivial type would make every pause an "unused variable".
  LeakCheckPause() {}
#endif
  LeakCheckPause(const LeakCheckPause&) = delete;
  LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

}  // namespace platform
