/*
 * Prints one line for a programming error and aborts, first making a missing service's type name
 * readable.
 */
#include "platform/fail.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace platform {

void Fail(std::string_view who, std::string_view what) {
  // A string_view need not end in a zero byte, so each length is passed.
  std::fprintf(stderr, "burstrun: programming error in %.*s: %.*s\n", static_cast<int>(who.size()), who.data(),
               static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

void FailMissingService(std::string_view who, const std::type_info& service) {
  // The class as written in the source ("platform::AudioSystem"), not its mangled name.
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so std::free releases it; on failure the
  // mangled name is used.
  const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(service.name(), nullptr, nullptr, &status),
                                                        std::free);
  Fail(who, std::string("the world has no ") + (status == 0 && readable ? readable.get() : service.name()));
}

}  // namespace platform
