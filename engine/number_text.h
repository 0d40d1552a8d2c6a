// Number texts: fixed-point text of a real value and decimal text of a count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "extended.h"
#include "written_decimal.h"

namespace quarnel {

// Longest texts the two operations produce.
inline constexpr std::size_t kMaxFixedTextLength = 23;
inline constexpr std::size_t kMaxCountTextLength = 10;

// Writes the text of `v` at `out` (room for kMaxFixedTextLength characters,
// no terminator) and returns the end: exactly 6 decimals and at most 15
// significant digits ("123456789012.346000"), scientific from 1E15 up
// ("1.23456789012346E15"), "INF", "-INF", "NAN"; a zero is never signed.
char* WriteFixed(char* out, Extended v) noexcept;

// The same text for the double read from a number's text, spelled from the
// number as written (`written` must hold one): WriteFixed(out, v) of that
// double, byte for byte, without its rounding steps.
char* WriteFixed(char* out, WrittenDecimal written) noexcept;

// The number a text of WriteFixed stands for, exactly: +-digits * 10^power,
// or an infinity or NaN. digits is at most 10^15 (15 significant digits; 0
// for the text 0.000000, which is never negative) and power at least -6.
struct FixedDecimal {
  enum class Kind : std::uint8_t { Finite, Infinity, NaN };
  Kind kind = Kind::Finite;
  bool negative = false;
  std::uint64_t digits = 0;
  int power = 0;
};

// What the text of `v` stands for, without writing it: the same rounding
// steps as WriteFixed, so that a binary output can hold the very numbers an
// ASCII output spells.
FixedDecimal FixedTextValue(Extended v) noexcept;

// Longest text WriteShortest gives ("-2.2250738585072014e-308").
inline constexpr std::size_t kMaxShortestTextLength = 24;

// The double a value is kept as in an output of doubles: a double read
// stays itself; a normalised difference, which has a 64-bit significand,
// is rounded to a double once more, as the number reader narrows (ties to
// even; from 2^1023 toward zero, so it stays finite below 2^1024).
double DoubleOf(Extended v) noexcept;

// Writes the shortest text that reads back to exactly `v` (fixed or
// scientific, whichever is shorter: "0.1", "1234567.125", "1e-07",
// "-1.7976931348623157e+308"; a negative zero is "-0"), and "INF", "-INF",
// "NAN" as WriteFixed writes them. Room for kMaxShortestTextLength
// characters, no terminator; returns the end.
char* WriteShortest(char* out, double v) noexcept;

// Writes the decimal digits of `n` (no sign, no padding) and returns the end.
char* WriteCount(char* out, std::uint32_t n) noexcept;

// The same texts as strings.
std::string FormatFixed(Extended v);
std::string FormatCount(std::uint32_t n);
std::string FormatShortest(double v);

}  // namespace quarnel
