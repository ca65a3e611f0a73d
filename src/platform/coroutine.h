#pragma once
// The one place that includes the coroutine header, so a toolchain that still
// ships it as <experimental/coroutine> can be mapped here and nowhere else.
#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace platform::co
#else
#include <experimental/coroutine>
namespace platform::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace platform::co
#endif
