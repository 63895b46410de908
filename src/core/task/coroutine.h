#pragma once
// The standard coroutine types the tasks are built on. Every compiler of the
// desktop build has <coroutine>; the browser build's standard library (the
// one emscripten ships) has them only in their earlier form, under
// std::experimental, which its compiler accepts for C++20 coroutines too.
// The names the tasks use are brought into std from there.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
