// How long a line of text, or a path, may be: both must fit a 1024-byte
// buffer with its terminating NUL.
#pragma once

#include <cstddef>

namespace quarnel {

inline constexpr std::size_t kMaxLineLength = 1023;

}  // namespace quarnel
