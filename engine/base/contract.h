// Checks of the buffer contracts between the writers and the text helpers
// that fill them. Off in ordinary builds, where they would cost time on
// every line; on in builds with sanitizers or fuzzing (QUARNEL_CHECKED).
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARNEL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(QUARNEL_ASAN)
#define QUARNEL_ASAN 1
#endif

#ifdef QUARNEL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace quarnel::contract {

[[noreturn]] inline void Broken(const char* what, const char* file, int line) noexcept {
  std::fprintf(stderr, "%s:%d: contract broken: %s\n", file, line, what);
  std::abort();
}

// Makes the bytes [begin, begin + size) unwritable to the sanitizer, so that
// a helper writing past the room it was given is caught where it writes.
inline void Fence(const char* begin, std::size_t size) noexcept {
#ifdef QUARNEL_ASAN
  ASAN_POISON_MEMORY_REGION(begin, size);
#else
  (void)begin;
  (void)size;
#endif
}

inline void Unfence(const char* begin, std::size_t size) noexcept {
#ifdef QUARNEL_ASAN
  ASAN_UNPOISON_MEMORY_REGION(begin, size);
#else
  (void)begin;
  (void)size;
#endif
}

}  // namespace quarnel::contract

#ifdef QUARNEL_CHECKED
#define QUARNEL_EXPECTS(condition) \
  ((condition) ? (void)0 : ::quarnel::contract::Broken(#condition, __FILE__, __LINE__))
#else
#define QUARNEL_EXPECTS(condition) ((void)0)
#endif
