// The 64-bit-significand ("x87 double-extended") arithmetic that number
// reading and number texts are defined in. Every rounding point of those
// operations goes through the helpers here, so that the arithmetic can be
// tested in one place.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace quarnel {

// 1 sign bit, 15-bit exponent (bias 16383), 64-bit significand with an
// explicit integer bit; operations round to nearest, ties to even.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Quarnel needs a long double with a 64-bit significand (x87 "
              "double-extended); without it the output bytes would differ");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384 &&
                  std::numeric_limits<Extended>::min_exponent == -16381,
              "long double must have the 15-bit exponent of x87 double-extended");
static_assert(std::numeric_limits<Extended>::round_style == std::round_to_nearest);

// The fields of an extended value as they stand in its 80 bits.
struct ExtendedBits {
  bool negative = false;
  std::uint16_t exponentField = 0;  // biased by 16383; 0 and 0x7FFF are special
  std::uint64_t significand = 0;    // bit 63 is the explicit integer bit
};

inline constexpr int kExtendedBias = 16383;
inline constexpr std::uint16_t kExtendedExponentMax = 0x7FFF;

inline ExtendedBits DecodeExtended(Extended v) noexcept {
  unsigned char raw[sizeof(Extended)];
  std::memcpy(raw, &v, sizeof raw);
  ExtendedBits bits;
  std::memcpy(&bits.significand, raw, 8);
  std::uint16_t top = 0;
  std::memcpy(&top, raw + 8, 2);
  bits.negative = (top & 0x8000u) != 0;
  bits.exponentField = static_cast<std::uint16_t>(top & 0x7FFFu);
  return bits;
}

Extended EncodeExtended(const ExtendedBits& bits) noexcept;

namespace detail {
#include "pow10_table.inc"

inline constexpr int kPow10LowCount = static_cast<int>(std::size(kPow10Low));
inline constexpr int kPow10MidCount = static_cast<int>(std::size(kPow10Mid));
inline constexpr int kPow10HighCount = static_cast<int>(std::size(kPow10High));

Extended PowerOfTenSlow(int n) noexcept;
Extended ScaleByPowerOfTenSlow(Extended magnitude, int k) noexcept;
}  // namespace detail

// 10^n for n >= 0, formed with a 64-bit significand: exact up to 10^27; above,
// the product of up to three table factors (10^(n mod 32), 10^(32 ((n div 32)
// mod 16)), 10^(512 (n div 512))), each product rounded. Infinity once the
// power leaves the extended range.
inline Extended PowerOfTen(int n) noexcept {
  return n < detail::kPow10LowCount ? detail::kPow10Low[n] : detail::PowerOfTenSlow(n);
}

// |v| scaled by 10^k in the same up-to-three steps, each step rounded to a
// 64-bit significand: multiplying for k >= 0, dividing by the factors of
// 10^|k| for k < 0.
inline Extended ScaleByPowerOfTen(Extended v, int k) noexcept {
  if (k >= 0 && k < detail::kPow10LowCount) return std::fabs(v) * detail::kPow10Low[k];
  return detail::ScaleByPowerOfTenSlow(std::fabs(v), k);
}

// Rounds to an integral value, ties to even. Below 2^63 in magnitude, adding
// and taking away 2^63 leaves exactly the rounded integer (the significand
// has no bits below the units there) and is much quicker than frndint;
// larger magnitudes are integers already.
inline Extended RoundToInteger(Extended v) noexcept {
  constexpr Extended kTwoTo63 = 0x1p63L;
  if (std::fabs(v) < kTwoTo63) {
    // (v + c) - c is no identity without fast-math: it rounds v once.
    const Extended shift = std::copysign(kTwoTo63, v);
    return (v + shift) - shift;
  }
  return v;
}

// The reader's narrowing of a non-negative extended magnitude to a double:
// 2^1024 and up is infinity; [2^1023, 2^1024) is rounded toward zero so that
// it stays finite; below 2^-1074 is zero; everything else is rounded to
// nearest, ties to even, subnormals included.
double NarrowMagnitudeToDouble(Extended magnitude) noexcept;

}  // namespace quarnel
