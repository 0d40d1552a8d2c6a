#include "extended.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace quarnel {
namespace {
using detail::kPow10High;
using detail::kPow10HighCount;
using detail::kPow10Low;
using detail::kPow10LowCount;
using detail::kPow10Mid;
using detail::kPow10MidCount;
}  // namespace

namespace {

// The table factors whose product is 10^n: 10^(n mod 32), 10^(32 ((n div 32)
// mod 16)) and 10^(512 (n div 512)); a factor of 1 is left out (null). Each
// factor comes with its divisor form. Empty (all null, inRange false) once
// 10^n is past the last table entry.
struct PowerOfTenFactors {
  bool inRange = false;
  const Extended* factors[3] = {};
  const PowerOfTenDivisor* divisors[3] = {};
};

PowerOfTenFactors FactorsOf(int n) noexcept {
  PowerOfTenFactors f;
  const int high = n / 512;
  if (high >= kPow10HighCount) return f;
  f.inRange = true;
  f.factors[0] = &kPow10Low[n % 32];
  f.divisors[0] = &detail::kPow10LowDivisors[n % 32];
  if (const int mid = (n / 32) % kPow10MidCount; mid != 0) {
    f.factors[1] = &kPow10Mid[mid];
    f.divisors[1] = &detail::kPow10MidDivisors[mid];
  }
  if (high != 0) {
    f.factors[2] = &kPow10High[high];
    f.divisors[2] = &detail::kPow10HighDivisors[high];
  }
  return f;
}

}  // namespace

Extended detail::PowerOfTenSlow(int n) noexcept {
  const PowerOfTenFactors f = FactorsOf(n);
  if (!f.inRange) return kExtendedInfinity;
  Extended p = ExtendedFromInteger(1);
  for (const Extended* factor : f.factors) {
    if (factor != nullptr) p = p * *factor;
  }
  return p;
}

Extended detail::ScaleByPowerOfTenSlow(Extended magnitude, int k) noexcept {
  const bool divide = k < 0;
  const PowerOfTenFactors f = FactorsOf(divide ? -k : k);
  // Beyond the table any finite non-zero value leaves the extended range.
  if (!f.inRange) return divide ? Extended{} : kExtendedInfinity;
  Extended r = magnitude;
  for (int i = 0; i < 3; ++i) {
    if (f.factors[i] == nullptr) continue;
    r = divide ? r / *f.divisors[i] : r * *f.factors[i];
  }
  return r;
}

#if !QUARNEL_SOFT_ARITHMETIC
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
    // Toward zero: one step down where rounding went up (to infinity, too).
    return static_cast<Extended>(rounded) > magnitude ? std::nextafter(rounded, 0.0) : rounded;
  }
  if (magnitude < kTwoToMinus1074) return 0.0;
  return rounded;
}

#endif

}  // namespace quarnel
