// The coroutine support the engine's routines and tweens use, as `duorun::coro`. Standard
// <coroutine> where the library has it; the older library of the browser build (libc++ 13)
// has the same types under <experimental/coroutine> only.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace duorun::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace duorun::coro
#else
#include <experimental/coroutine>
namespace duorun::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace duorun::coro
#endif
