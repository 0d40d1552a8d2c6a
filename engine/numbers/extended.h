// The 64-bit-significand ("x87 double-extended") arithmetic that number
// reading and number texts are defined in. Every rounding point of those
// operations goes through the helpers here, so that the arithmetic can be
// tested in one place.
//
// Two implementations, chosen at build time (QUARNEL_ARITHMETIC in CMake):
// the integer one of soft_extended.h, which works on every platform, and the
// x87's own long double, where the compiler has it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "extended_bits.h"

#if QUARNEL_SOFT_ARITHMETIC
#include "soft_extended.h"
#else
#include <cmath>
#include <limits>
#endif

namespace quarnel {

#if QUARNEL_SOFT_ARITHMETIC

using Extended = soft::Extended;

using soft::Difference;
using soft::IntegerValue;
using soft::Magnitude;
using soft::NarrowMagnitudeToDouble;
using soft::RoundToInteger;

inline constexpr Extended kExtendedInfinity = soft::Infinity();

constexpr Extended ExtendedFromInteger(std::uint64_t n) noexcept { return soft::FromInteger(n); }
constexpr ExtendedBits DecodeExtended(Extended v) noexcept { return v.bits(); }
constexpr Extended EncodeExtended(const ExtendedBits& bits) noexcept {
  return Extended::FromBits(bits);
}

// A power of ten to divide by, with what makes dividing by it quick.
using PowerOfTenDivisor = soft::Divisor;
constexpr PowerOfTenDivisor AsDivisor(Extended power) noexcept { return soft::MakeDivisor(power); }

#define QUARNEL_POW10(significand, field, hexLiteral) \
  soft::Make(false, field, significand)

#else

// 1 sign bit, 15-bit exponent (bias 16383), 64-bit significand with an
// explicit integer bit; operations round to nearest, ties to even.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the x87 arithmetic needs a long double with a 64-bit significand (x87 "
              "double-extended); build with QUARNEL_ARITHMETIC=soft instead");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384 &&
                  std::numeric_limits<Extended>::min_exponent == -16381,
              "long double must have the 15-bit exponent of x87 double-extended");
static_assert(std::numeric_limits<Extended>::round_style == std::round_to_nearest);

inline constexpr Extended kExtendedInfinity = std::numeric_limits<Extended>::infinity();

constexpr Extended ExtendedFromInteger(std::uint64_t n) noexcept {
  return static_cast<Extended>(n);
}

// a - b of two doubles, rounded once to the extended format.
inline Extended Difference(double a, double b) noexcept {
  return static_cast<Extended>(a) - static_cast<Extended>(b);
}

inline Extended Magnitude(Extended v) noexcept { return std::fabs(v); }

// The value of an integral v from 0 up to, not including, 2^64: converting
// it in the current rounding mode is exact and, unlike a cast (which
// truncates), needs no change of the x87 control word. From 2^63 on, which
// the signed conversion cannot hold, 2^63 is taken away first (exactly).
inline std::uint64_t IntegerValue(Extended v) noexcept {
  constexpr Extended kTwoTo63 = 0x1p63L;
  if (v < kTwoTo63) return static_cast<std::uint64_t>(__builtin_llrintl(v));
  return static_cast<std::uint64_t>(__builtin_llrintl(v - kTwoTo63)) + (std::uint64_t{1} << 63);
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

inline ExtendedBits DecodeExtended(Extended v) noexcept { return BitsOfX87(v); }
inline Extended EncodeExtended(const ExtendedBits& bits) noexcept { return X87OfBits(bits); }

using PowerOfTenDivisor = Extended;
constexpr PowerOfTenDivisor AsDivisor(Extended power) noexcept { return power; }

#define QUARNEL_POW10(significand, field, hexLiteral) hexLiteral

#endif

namespace detail {
#include "pow10_table.inc"
#undef QUARNEL_POW10

inline constexpr int kPow10LowCount = static_cast<int>(std::size(kPow10Low));
inline constexpr int kPow10MidCount = static_cast<int>(std::size(kPow10Mid));
inline constexpr int kPow10HighCount = static_cast<int>(std::size(kPow10High));

template <std::size_t N>
constexpr std::array<PowerOfTenDivisor, N> DivisorsOf(const Extended (&powers)[N]) noexcept {
  std::array<PowerOfTenDivisor, N> divisors{};
  for (std::size_t i = 0; i < N; ++i) divisors[i] = AsDivisor(powers[i]);
  return divisors;
}
inline constexpr auto kPow10LowDivisors = DivisorsOf(kPow10Low);
inline constexpr auto kPow10MidDivisors = DivisorsOf(kPow10Mid);
inline constexpr auto kPow10HighDivisors = DivisorsOf(kPow10High);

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

// v / 10^n for n >= 0, with 10^n as PowerOfTen forms it: one division.
inline Extended DivideByPowerOfTen(Extended v, int n) noexcept {
  return n < detail::kPow10LowCount ? v / detail::kPow10LowDivisors[n]
                                    : v / detail::PowerOfTenSlow(n);
}

// The reader's value of m * 10^e for an integer m > 0: m multiplied (e >= 0)
// or divided (e < 0) by PowerOfTen(|e|), then narrowed by
// NarrowMagnitudeToDouble.
inline double ReaderValue(std::uint64_t m, int e) noexcept {
#if QUARNEL_SOFT_ARITHMETIC
  if (e >= 0 && e < detail::kPow10LowCount) return soft::NarrowedProduct(m, detail::kPow10Low[e]);
  if (e < 0 && -e < detail::kPow10LowCount) {
    return soft::NarrowedQuotient(m, detail::kPow10LowDivisors[-e]);
  }
#endif
  const Extended x = ExtendedFromInteger(m);
  return NarrowMagnitudeToDouble(e >= 0 ? x * PowerOfTen(e) : DivideByPowerOfTen(x, -e));
}

// |v| scaled by 10^k in the same up-to-three steps, each step rounded to a
// 64-bit significand: multiplying for k >= 0, dividing by the factors of
// 10^|k| for k < 0.
inline Extended ScaleByPowerOfTen(Extended v, int k) noexcept {
  if (k >= 0 && k < detail::kPow10LowCount) return Magnitude(v) * detail::kPow10Low[k];
  return detail::ScaleByPowerOfTenSlow(Magnitude(v), k);
}

// IntegerValue(RoundToInteger(ScaleByPowerOfTen(v, k))) for a normal v (not
// zero, subnormal, infinite or NaN) whose scaled value is below 2^64: the
// number texts' scaled integer. One fused step for the table's powers.
inline std::uint64_t ScaledToInteger(Extended v, int k) noexcept {
#if QUARNEL_SOFT_ARITHMETIC
  if (k >= 0 && k < detail::kPow10LowCount) return soft::ScaledInteger(v, detail::kPow10Low[k]);
#endif
  return IntegerValue(RoundToInteger(ScaleByPowerOfTen(v, k)));
}

// IntegerValue(RoundToInteger(ExtendedFromInteger(n) / 10)) for any n below
// 2^64, in integers: the quotient q is below 2^61, which leaves at least
// three bits of the 64-bit significand for the tenths, too many for their
// rounding to reach or leave the half. So only a remainder of exactly 5 is
// a tie, and it goes to the even q.
constexpr std::uint64_t TenthToInteger(std::uint64_t n) noexcept {
  const std::uint64_t q = n / 10;
  const std::uint64_t r = n % 10;
  return q + static_cast<std::uint64_t>(r > 5 || (r == 5 && (q & 1) != 0));
}

}  // namespace quarnel
