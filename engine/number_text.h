// Number texts: fixed-point text of a real value and decimal text of a count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "extended.h"

namespace quarnel {

// Longest texts the two operations produce.
inline constexpr std::size_t kMaxFixedTextLength = 23;
inline constexpr std::size_t kMaxCountTextLength = 10;

// Writes the text of `v` at `out` (room for kMaxFixedTextLength characters,
// no terminator) and returns the end: exactly 6 decimals and at most 15
// significant digits ("123456789012.346000"), scientific from 1E15 up
// ("1.23456789012346E15"), "INF", "-INF", "NAN"; a zero is never signed.
char* WriteFixed(char* out, Extended v) noexcept;

// Writes the decimal digits of `n` (no sign, no padding) and returns the end.
char* WriteCount(char* out, std::uint32_t n) noexcept;

// The same texts as strings.
std::string FormatFixed(Extended v);
std::string FormatCount(std::uint32_t n);

}  // namespace quarnel
