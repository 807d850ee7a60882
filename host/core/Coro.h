#pragma once
// One place that knows where the coroutine support lives: <coroutine> on g++ and current
// libc++, <experimental/coroutine> on the browser build's older libc++.
#if __has_include(<coroutine>)
#include <coroutine>
namespace host::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace host::coro
#else
#include <experimental/coroutine>
namespace host::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace host::coro
#endif
