#pragma once
// Programming errors: a service the world was never given, a parameter used
// under a name nobody declared, a hook added twice. No caller can handle one,
// and going on would only move the fault to where it is harder to read, so
// each stops the program at once with one line on stderr, always in this form:
//   burstrun: programming error in <who>: <what>
// Errors that can happen in the field (a missing or corrupt data file, a failed
// device, an unreachable server) are not these: they are reported in one line
// and handled where they arise.
#include <string_view>
#include <typeinfo>

namespace platform {

// Writes the line and aborts.
[[noreturn]] void Fail(std::string_view who, std::string_view what);

// Fails unless `condition` holds. `what` is a fixed text so that a check on a
// busy path builds no message until it fails.
inline void Require(bool condition, std::string_view who, std::string_view what) {
  if (!condition) Fail(who, what);
}

// Fails with "the world has no <service's class>"; World::Require's message.
[[noreturn]] void FailMissingService(std::string_view who, const std::type_info& service);

}  // namespace platform
