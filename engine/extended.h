// The 64-bit-significand ("x87 double-extended") arithmetic that number
// reading and number texts are defined in. Every rounding point of those
// operations goes through the helpers here, so that the arithmetic can be
// tested in one place.
#pragma once

#include <cstdint>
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

ExtendedBits DecodeExtended(Extended v) noexcept;
Extended EncodeExtended(const ExtendedBits& bits) noexcept;

// 10^n for n >= 0, formed with a 64-bit significand: exact up to 10^27; above,
// the product of up to three table factors (10^(n mod 32), 10^(32 ((n div 32)
// mod 16)), 10^(512 (n div 512))), each product rounded. Infinity once the
// power leaves the extended range.
Extended PowerOfTen(int n) noexcept;

// |v| scaled by 10^k in the same up-to-three steps, each step rounded to a
// 64-bit significand: multiplying for k >= 0, dividing by the factors of
// 10^|k| for k < 0.
Extended ScaleByPowerOfTen(Extended v, int k) noexcept;

// Rounds to an integral value, ties to even.
Extended RoundToInteger(Extended v) noexcept;

// The reader's narrowing of a non-negative extended magnitude to a double:
// 2^1024 and up is infinity; [2^1023, 2^1024) is rounded toward zero so that
// it stays finite; below 2^-1074 is zero; everything else is rounded to
// nearest, ties to even, subnormals included.
double NarrowMagnitudeToDouble(Extended magnitude) noexcept;

}  // namespace quarnel
