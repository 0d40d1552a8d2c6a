// The 64-bit-significand extended arithmetic in integer operations only: the
// x87 double-extended format (sign, 15-bit exponent, 64-bit significand with
// an explicit integer bit, gradual underflow) and its rounding to nearest,
// ties to even, bit for bit. It offers only what the number reader and the
// number texts use: widening a double or an integer, the product and the
// quotient, the difference of two doubles, rounding to an integer, ordering,
// and the reader's narrowing to a double. The common cases are inline; zeros,
// infinities, NaNs and tiny results go to soft_extended.cpp.
#pragma once

#include <bit>
#include <compare>
#include <utility>
#include <algorithm>
#include <cstdint>

#include "extended_bits.h"

namespace quarnel::soft {

using Wide = unsigned __int128;

class Extended {
 public:
  constexpr Extended() noexcept = default;
  // Exact, as every double is an extended value; a signalling NaN comes out
  // quiet, as the x87 loads it.
  constexpr Extended(double d) noexcept : bits_(WidenDouble(d)) {}  // NOLINT: widening
  static constexpr Extended FromBits(const ExtendedBits& bits) noexcept { return Extended(bits); }

  constexpr ExtendedBits bits() const noexcept { return bits_; }
  constexpr bool negative() const noexcept { return bits_.negative; }
  constexpr int exponentField() const noexcept { return bits_.exponentField; }
  constexpr std::uint64_t significand() const noexcept { return bits_.significand; }

 private:
  constexpr explicit Extended(const ExtendedBits& bits) noexcept : bits_(bits) {}
  static constexpr ExtendedBits WidenDouble(double d) noexcept;

  ExtendedBits bits_;
};

inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

constexpr Extended Make(bool negative, int exponentField, std::uint64_t significand) noexcept {
  return Extended::FromBits({negative, static_cast<std::uint16_t>(exponentField), significand});
}
constexpr Extended Infinity(bool negative = false) noexcept {
  return Make(negative, kExtendedExponentMax, kIntegerBit);
}
constexpr Extended Zero(bool negative = false) noexcept { return Make(negative, 0, 0); }

constexpr ExtendedBits Extended::WidenDouble(double d) noexcept {
  const auto raw = std::bit_cast<std::uint64_t>(d);
  const bool negative = (raw >> 63) != 0;
  const int field = static_cast<int>((raw >> 52) & 0x7FF);
  const std::uint64_t fraction = raw & ((std::uint64_t{1} << 52) - 1);
  if (field == 0x7FF) {
    const std::uint64_t quiet = fraction == 0 ? 0 : std::uint64_t{1} << 62;
    return {negative, kExtendedExponentMax, kIntegerBit | quiet | (fraction << 11)};
  }
  if (field != 0) {
    return {negative, static_cast<std::uint16_t>(field - 1023 + kExtendedBias),
            kIntegerBit | (fraction << 11)};
  }
  if (fraction == 0) return {negative, 0, 0};
  const int shift = std::countl_zero(fraction);  // 12 or more
  return {negative, static_cast<std::uint16_t>(-1022 - (shift - 11) + kExtendedBias),
          fraction << shift};
}

// An integer below 2^64, exactly.
constexpr Extended FromInteger(std::uint64_t n) noexcept {
  if (n == 0) return Zero();
  const int shift = std::countl_zero(n);
  return Make(false, kExtendedBias + 63 - shift, n << shift);
}

constexpr Extended Magnitude(Extended v) noexcept {
  return Make(false, v.exponentField(), v.significand());
}

namespace detail {

// A value that the fast paths take: finite, not zero, and a valid encoding
// (integer bit set, or a subnormal).
constexpr bool IsOrdinary(Extended v) noexcept {
  const int field = v.exponentField();
  if (field == 0) return v.significand() != 0;
  return field != kExtendedExponentMax && (v.significand() & kIntegerBit) != 0;
}

// An ordinary value as significand * 2^(exponent - 63) with bit 63 set.
struct Unpacked {
  int exponent;
  std::uint64_t significand;
};

constexpr Unpacked Unpack(Extended v) noexcept {
  if (v.exponentField() != 0) [[likely]] {
    return {v.exponentField() - kExtendedBias, v.significand()};
  }
  const int shift = std::countl_zero(v.significand());
  return {1 - kExtendedBias - shift, v.significand() << shift};
}

constexpr int CountLeadingZeros(Wide w) noexcept {
  const auto high = static_cast<std::uint64_t>(w >> 64);
  return high != 0 ? std::countl_zero(high)
                   : 64 + std::countl_zero(static_cast<std::uint64_t>(w));
}

Extended RoundTiny(bool negative, int field, Wide significand) noexcept;
Extended SpecialProduct(Extended a, Extended b) noexcept;
Extended SpecialQuotient(Extended a, Extended b) noexcept;
Extended SpecialDifference(double a, double b) noexcept;
double NarrowOutsideNormalRange(Extended magnitude) noexcept;

// 1 when a value whose kept part ends in `kept` and whose dropped bits are
// `dropped` (at the top of 64 bits) rounds up: to nearest, ties to even.
constexpr std::uint64_t RoundsUp(std::uint64_t dropped, std::uint64_t kept) noexcept {
  return static_cast<std::uint64_t>(dropped > kIntegerBit) |
         (static_cast<std::uint64_t>(dropped == kIntegerBit) & kept & 1);
}

// The nearest integer, ties to even, to significand * 2^(exponent - 63) for
// an exponent from -1 to 62 (below the units, and at least a quarter).
constexpr std::uint64_t RoundedUnits(std::uint64_t significand, int exponent) noexcept {
  const int shift = 63 - exponent;  // 1 to 64
  const std::uint64_t integer = shift == 64 ? 0 : significand >> shift;
  return integer + RoundsUp(significand << (64 - shift), integer);
}

// significand * 2^(exponent - 127), significand with bit 127 set, rounded
// to 64 bits, to nearest, ties to even; infinity past the largest value.
inline Extended RoundToExtended(bool negative, int exponent, Wide significand) noexcept {
  int field = exponent + kExtendedBias;
  if (field < 1) [[unlikely]] return RoundTiny(negative, field, significand);
  auto high = static_cast<std::uint64_t>(significand >> 64);
  const auto low = static_cast<std::uint64_t>(significand);
  // Without branches: which way a rounding goes is no pattern to predict.
  high += RoundsUp(low, high);
  if (high == 0) [[unlikely]] {  // carried out of all ones
    high = kIntegerBit;
    ++field;
  }
  if (field >= kExtendedExponentMax) [[unlikely]] return Infinity(negative);
  return Make(negative, field, high);
}

// (high:low) / divisor and its remainder, for high < divisor.
inline std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& remainder) noexcept {
#if defined(__x86_64__)
  std::uint64_t quotient;
  __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
  return quotient;
#else
  const Wide dividend = (Wide{high} << 64) | low;
  const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
  remainder = static_cast<std::uint64_t>(dividend - Wide{quotient} * divisor);
  return quotient;
#endif
}

// floor((2^128 - 1) / divisor) - 2^64 for a divisor with bit 63 set: what
// turns a division by it into two multiplications (Moeller and Granlund,
// "Improved division by invariant integers").
constexpr std::uint64_t ReciprocalOf(std::uint64_t divisor) noexcept {
  return static_cast<std::uint64_t>(~Wide{0} / divisor - (Wide{1} << 64));
}

// DivideWide by a divisor with bit 63 set whose reciprocal is known.
inline std::uint64_t DivideWideByReciprocal(std::uint64_t high, std::uint64_t low,
                                            std::uint64_t divisor, std::uint64_t reciprocal,
                                            std::uint64_t& remainder) noexcept {
  const Wide estimate = Wide{reciprocal} * high + ((Wide{high} << 64) | low);
  auto quotient = static_cast<std::uint64_t>(estimate >> 64) + 1;
  std::uint64_t rest = low - quotient * divisor;
  // One step back when the estimate was one too high, without a branch.
  const std::uint64_t back = -static_cast<std::uint64_t>(rest > static_cast<std::uint64_t>(estimate));
  quotient += back;
  rest += divisor & back;
  if (rest >= divisor) [[unlikely]] {
    ++quotient;
    rest -= divisor;
  }
  remainder = rest;
  return quotient;
}

// a / b for ordinary a and b, the 128-by-64-bit step done by `divide`.
template <typename Divide>
inline Extended OrdinaryQuotient(Extended a, Extended b, Divide divide) noexcept {
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  // The dividend is x's significand shifted so that the quotient has exactly
  // 64 bits: by 63 when it is not below the divisor, else by 64.
  const auto notBelow = static_cast<std::uint64_t>(x.significand >= y.significand);
  const int exponent = x.exponent - y.exponent - 1 + static_cast<int>(notBelow);
  const std::uint64_t high = x.significand >> notBelow;
  const std::uint64_t low = (x.significand << 63) & -notBelow;
  std::uint64_t remainder;
  const std::uint64_t quotient = divide(high, low, y.significand, remainder);
  // Below the quotient only what rounding needs of remainder / divisor: its
  // top bit says half or more, a lower bit that it is neither 0 nor a half.
  const Wide twice = Wide{remainder} << 1;
  std::uint64_t below = twice >= y.significand ? kIntegerBit : 0;
  if (remainder != 0 && twice != y.significand) below |= 1;
  return RoundToExtended(a.negative() != b.negative(), exponent, (Wide{quotient} << 64) | below);
}

}  // namespace detail

inline Extended operator*(Extended a, Extended b) noexcept {
  if (!detail::IsOrdinary(a) || !detail::IsOrdinary(b)) [[unlikely]] {
    return detail::SpecialProduct(a, b);
  }
  const detail::Unpacked x = detail::Unpack(a);
  const detail::Unpacked y = detail::Unpack(b);
  Wide product = Wide{x.significand} * y.significand;
  int exponent = x.exponent + y.exponent + 1;
  if ((product >> 127) == 0) {
    product <<= 1;
    --exponent;
  }
  return detail::RoundToExtended(a.negative() != b.negative(), exponent, product);
}

inline Extended operator/(Extended a, Extended b) noexcept {
  if (!detail::IsOrdinary(a) || !detail::IsOrdinary(b)) [[unlikely]] {
    return detail::SpecialQuotient(a, b);
  }
  return detail::OrdinaryQuotient(a, b, detail::DivideWide);
}

// A constant divisor (a normal value) with its reciprocal worked out once:
// dividing by it gives the same quotient as by its value, in multiplications.
struct Divisor {
  Extended value;
  std::uint64_t reciprocal;
};

constexpr Divisor MakeDivisor(Extended value) noexcept {
  return {value, detail::ReciprocalOf(value.significand())};
}

inline Extended operator/(Extended a, const Divisor& d) noexcept {
  if (!detail::IsOrdinary(a)) [[unlikely]] return detail::SpecialQuotient(a, d.value);
  return detail::OrdinaryQuotient(a, d.value,
                                  [&d](std::uint64_t high, std::uint64_t low,
                                       std::uint64_t divisor, std::uint64_t& remainder) {
                                    return detail::DivideWideByReciprocal(
                                        high, low, divisor, d.reciprocal, remainder);
                                  });
}

// a - b of two doubles, rounded once to the extended format.
inline Extended Difference(double a, double b) noexcept {
  constexpr std::uint64_t kMagnitudeMask = ~(std::uint64_t{1} << 63);
  constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7FF} << 52;
  const auto rawA = std::bit_cast<std::uint64_t>(a);
  const auto rawB = std::bit_cast<std::uint64_t>(b);
  std::uint64_t magA = rawA & kMagnitudeMask;
  std::uint64_t magB = rawB & kMagnitudeMask;
  if (magA == 0 || magB == 0 || magA >= kInfinityBits || magB >= kInfinityBits) [[unlikely]] {
    return detail::SpecialDifference(a, b);
  }
  // The common case of a normalising run: two values of one sign whose
  // exponents are at most 11 apart. Aligned to the smaller exponent both
  // significands fit 64 bits, and so does their difference, exactly: no
  // rounding, and a zero difference is +0 as when rounding to nearest.
  const auto fieldA = static_cast<int>(magA >> 52);
  const auto fieldB = static_cast<int>(magB >> 52);
  if (((rawA ^ rawB) >> 63) == 0 && fieldA != 0 && fieldB != 0 && fieldA - fieldB <= 11 &&
      fieldB - fieldA <= 11) [[likely]] {
    constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;
    const int low = std::min(fieldA, fieldB);
    const std::uint64_t alignedA = ((magA & (kHidden - 1)) | kHidden) << (fieldA - low);
    const std::uint64_t alignedB = ((magB & (kHidden - 1)) | kHidden) << (fieldB - low);
    if (alignedA == alignedB) return Zero();
    const bool aLarger = alignedA > alignedB;
    const std::uint64_t difference = aLarger ? alignedA - alignedB : alignedB - alignedA;
    const int lead = std::countl_zero(difference);
    // difference * 2^(low - 1075), as significand * 2^(exponent - 63).
    const int exponent = low - 1012 - lead;
    return Make(((rawA >> 63) != 0) == aLarger, exponent + kExtendedBias, difference << lead);
  }
  // a + (-b), the larger magnitude first.
  bool negA = (rawA >> 63) != 0;
  bool negB = (rawB >> 63) == 0;
  if (magA < magB) {
    std::swap(magA, magB);
    std::swap(negA, negB);
  } else if (magA == magB && negA != negB) {
    return Zero();
  }
  const detail::Unpacked x = detail::Unpack(Extended(std::bit_cast<double>(magA)));
  const detail::Unpacked y = detail::Unpack(Extended(std::bit_cast<double>(magB)));
  // Both significands sit two bits below the top of 128, room for a carry;
  // the smaller one is shifted to the larger one's exponent and what falls
  // off is kept as a sticky lowest bit (64 bits below the rounding point).
  const Wide larger = Wide{x.significand} << 62;
  Wide smaller = Wide{y.significand} << 62;
  const int distance = x.exponent - y.exponent;
  if (distance >= 126) {
    smaller = 1;
  } else if (distance > 0) {
    const bool lost = (smaller & ((Wide{1} << distance) - 1)) != 0;
    smaller = (smaller >> distance) | Wide{lost};
  }
  Wide sum = negA == negB ? larger + smaller : larger - smaller;
  const int shift = detail::CountLeadingZeros(sum);
  sum <<= shift;
  return detail::RoundToExtended(negA, x.exponent + 2 - shift, sum);
}

// The nearest integer, ties to even, of a magnitude (a non-negative value).
inline Extended RoundToInteger(Extended v) noexcept {
  const int field = v.exponentField();
  const int exponent = field - kExtendedBias;
  if (exponent >= 63 || field == kExtendedExponentMax) return v;  // integral already
  if (exponent < -1) return Zero(v.negative());
  const std::uint64_t integer = detail::RoundedUnits(v.significand(), exponent);
  if (integer == 0) return Zero(v.negative());
  const int lead = std::countl_zero(integer);
  return Make(v.negative(), kExtendedBias + 63 - lead, integer << lead);
}

// The value of an integral v from 0 up to, not including, 2^64.
constexpr std::uint64_t IntegerValue(Extended v) noexcept {
  if (v.exponentField() == 0) return 0;
  return v.significand() >> (63 - (v.exponentField() - kExtendedBias));
}

namespace detail {
// The double nearest to significand * 2^(exponent - 63) (ties to even), for
// a value in the normal range of doubles; a significand of 0 stands for
// 2^64, where a rounding carried out of all ones.
inline double NarrowNormal(std::uint64_t significand, int exponent) noexcept {
  if (significand == 0) [[unlikely]] {
    significand = kIntegerBit;
    ++exponent;
  }
  // 53 of the 64 bits; a carry out of them lands in the exponent.
  std::uint64_t kept = significand >> 11;
  kept += RoundsUp(significand << 53, kept);
  return std::bit_cast<double>((static_cast<std::uint64_t>(exponent + 1022) << 52) + kept);
}
}  // namespace detail

// The reader's narrowing of a magnitude to a double: 2^1024 and up is
// infinity; [2^1023, 2^1024) is rounded toward zero; below 2^-1074 is zero;
// everything else is rounded to nearest, ties to even, subnormals included.
inline double NarrowMagnitudeToDouble(Extended magnitude) noexcept {
  const int exponent = magnitude.exponentField() - kExtendedBias;
  if (exponent < -1022 || exponent > 1022) [[unlikely]] {
    return detail::NarrowOutsideNormalRange(magnitude);
  }
  const double rounded = detail::NarrowNormal(magnitude.significand(), exponent);
  return magnitude.negative() ? -rounded : rounded;
}

// The reader's value of m * p or m / p for an integer m > 0 and a power of
// ten p from 1 to 10^31: the product or quotient rounded to 64 bits, then
// narrowed by NarrowMagnitudeToDouble, fused for the common case (the result
// is always in the normal range of a double, so no range is checked).
inline double NarrowedProduct(std::uint64_t m, Extended power) noexcept {
  const int lead = std::countl_zero(m);
  Wide product = Wide{m << lead} * power.significand();
  const auto low = static_cast<int>((product >> 127) == 0);
  product <<= low;
  const int exponent = (63 - lead) + (power.exponentField() - kExtendedBias) + 1 - low;
  const auto high = static_cast<std::uint64_t>(product >> 64);
  return detail::NarrowNormal(high + detail::RoundsUp(static_cast<std::uint64_t>(product), high),
                              exponent);
}

inline double NarrowedQuotient(std::uint64_t m, const Divisor& power) noexcept {
  const int lead = std::countl_zero(m);
  const std::uint64_t a = m << lead;
  const std::uint64_t b = power.value.significand();
  const auto notBelow = static_cast<std::uint64_t>(a >= b);
  const int exponent = (63 - lead) - (power.value.exponentField() - kExtendedBias) - 1 +
                 static_cast<int>(notBelow);
  std::uint64_t remainder;
  std::uint64_t quotient = detail::DivideWideByReciprocal(a >> notBelow, (a << 63) & -notBelow, b,
                                                          power.reciprocal, remainder);
  // Half or more of the divisor left over rounds up (a tie to even).
  const std::uint64_t rest = b - remainder;
  quotient += static_cast<std::uint64_t>(remainder > rest) |
              (static_cast<std::uint64_t>(remainder == rest) & quotient & 1);
  return detail::NarrowNormal(quotient, exponent);
}

// IntegerValue(RoundToInteger(magnitude * power)) fused, for a normal
// magnitude (exponent field not 0, integer bit set), a table power of ten
// and a product below 2^64: the product rounded to 64 bits, then to the
// nearest integer, both ties to even.
inline std::uint64_t ScaledInteger(Extended magnitude, Extended power) noexcept {
  Wide product = Wide{magnitude.significand()} * power.significand();
  const auto low = static_cast<int>((product >> 127) == 0);
  product <<= low;
  int exponent = (magnitude.exponentField() - kExtendedBias) +
                 (power.exponentField() - kExtendedBias) + 1 - low;
  auto high = static_cast<std::uint64_t>(product >> 64);
  high += detail::RoundsUp(static_cast<std::uint64_t>(product), high);
  if (high == 0) [[unlikely]] {  // carried out of all ones
    high = kIntegerBit;
    ++exponent;
  }
  // The value is now high * 2^(exponent - 63), below 2^64.
  if (exponent >= 63) return high;
  if (exponent < -1) return 0;
  return detail::RoundedUnits(high, exponent);
}

namespace detail {
std::partial_ordering CompareSpecial(Extended a, Extended b) noexcept;
}  // namespace detail

// Ordering as the x87 compares: zeros equal whatever their sign, a NaN
// unordered with everything.
inline std::partial_ordering operator<=>(Extended a, Extended b) noexcept {
  if (a.negative() || b.negative() || !detail::IsOrdinary(a) || !detail::IsOrdinary(b))
      [[unlikely]] {
    return detail::CompareSpecial(a, b);
  }
  // Two positive ordinary values: (exponent field, significand) orders them.
  if (a.exponentField() != b.exponentField()) return a.exponentField() <=> b.exponentField();
  return a.significand() <=> b.significand();
}
inline bool operator==(Extended a, Extended b) noexcept { return (a <=> b) == 0; }


}  // namespace quarnel::soft
