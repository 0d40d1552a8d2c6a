/*
 * Packs fields into an extended value, scales by powers of ten, and narrows magnitudes to double.
 * The two power-of-ten functions take the exponents that the header's inline wrappers don't settle
 * with one table lookup. Both split the exponent into the same three table indices, so a result is
 * rounded at most three times.
 */
#include "extended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

namespace quarnel {
namespace {
using detail::kPow10High;
using detail::kPow10HighCount;
using detail::kPow10Low;
using detail::kPow10LowCount;
using detail::kPow10Mid;
using detail::kPow10MidCount;
}  // namespace

Extended EncodeExtended(const ExtendedBits& bits) noexcept {
  // Only ten bytes carry the value; zeroing keeps the padding after them defined.
  unsigned char raw[sizeof(Extended)] = {};
  std::memcpy(raw, &bits.significand, 8);
  const std::uint16_t top =
      static_cast<std::uint16_t>((bits.negative ? 0x8000u : 0u) | (bits.exponentField & 0x7FFFu));
  std::memcpy(raw + 8, &top, 2);
  Extended v;
  std::memcpy(&v, raw, sizeof v);
  return v;
}

Extended detail::PowerOfTenSlow(int n) noexcept {
  // For n = 1000 the indices are low 8, mid 15 and high 1: 10^8 * 10^480 * 10^512. The split
  // relies on 32 * kPow10MidCount being 512.
  const int high = n / 512;
  if (high >= kPow10HighCount) return std::numeric_limits<Extended>::infinity();
  Extended p = kPow10Low[n % 32];
  if (const int mid = (n / 32) % kPow10MidCount; mid != 0) p *= kPow10Mid[mid];
  if (high != 0) p *= kPow10High[high];
  return p;
}

Extended detail::ScaleByPowerOfTenSlow(Extended magnitude, int k) noexcept {
  const bool divide = k < 0;
  const int n = divide ? -k : k;
  const int mid = (n / 32) % kPow10MidCount;
  const int high = n / 512;
  Extended r = magnitude;
  if (high >= kPow10HighCount) {
    // Beyond 10^4608 any finite non-zero value leaves the extended range.
    return divide ? Extended{0} : std::numeric_limits<Extended>::infinity();
  }
  if (divide) {
    // Dividing keeps small factors exact, as 10^-n has no finite binary form: k = -5 rounds once.
    r /= kPow10Low[n % 32];
    if (mid != 0) r /= kPow10Mid[mid];
    if (high != 0) r /= kPow10High[high];
  } else {
    r *= kPow10Low[n % 32];
    if (mid != 0) r *= kPow10Mid[mid];
    if (high != 0) r *= kPow10High[high];
  }
  return r;
}

double NarrowMagnitudeToDouble(Extended magnitude) noexcept {
  // Most magnitudes round to a normal double below 2^1023, where the plain
  // conversion (round to nearest, ties to even) is the rule; its exponent
  // field tells, without comparing extended values.
  const double rounded = static_cast<double>(magnitude);
  const auto field = (std::bit_cast<std::uint64_t>(rounded) >> 52) & 0x7FF;
  if (field >= 1 && field <= 0x7FD) return rounded;

  constexpr Extended kTwoTo1024 = 0x1p1024L;
  constexpr Extended kTwoTo1023 = 0x1p1023L;
  constexpr Extended kTwoToMinus1074 = 0x1p-1074L;
  if (magnitude >= kTwoTo1024) return std::numeric_limits<double>::infinity();
  if (magnitude >= kTwoTo1023) {
    double d = static_cast<double>(magnitude);
    // Just below 2^1024 the conversion may give infinity; nextafter then steps back to the largest
    // finite double.
    if (static_cast<Extended>(d) > magnitude) d = std::nextafter(d, 0.0);
    return d;
  }
  // Without this test, 0.75 * 2^-1074 would round up to the smallest subnormal.
  if (magnitude < kTwoToMinus1074) return 0.0;
  return static_cast<double>(magnitude);
}

}  // namespace quarnel
