#pragma once
// The one place that includes the coroutine header, so a toolchain that still
// ships it as <experimental/coroutine> (libc++ 13, the web build's library) is
// mapped here and nowhere else. Code names the types through platform::co.
#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace platform::co
#else
#include <experimental/coroutine>
// clang 14 warns at every coroutine body that it found its traits under
// std::experimental. Here that is the only header there is, so the warning
// says nothing we can act on; it is silenced for the including file (a push
// and pop would not reach the coroutine bodies that come after this header).
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace platform::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace platform::co
#endif
