// Exact model of non-negative 64-bit-significand ("x87 double-extended")
// values and of the few operations the number reader and the number text
// perform on them: every result is the exact result rounded once to 64
// significant bits, ties to even, with the format's range (15-bit exponent).
#pragma once

#include <cstdint>

#include "binary_rounding.h"

namespace quarnel::testing {

struct ModelExtended {
  bool infinite = false;
  Dyadic value;  // when finite; a zero significand is zero
};

// Smallest power of two the format cannot hold, and its lowest bit (that of
// the smallest subnormal).
inline constexpr std::int64_t kExtendedOverflowPower = 16384;
inline constexpr std::int64_t kExtendedLowestBit = -16445;

// num / den * 2^exponent rounded to the format; infinity past its range.
ModelExtended RoundToExtended(const BigUInt& num, const BigUInt& den, std::int64_t exponent);

ModelExtended Multiply(const ModelExtended& a, const ModelExtended& b);
ModelExtended Divide(const ModelExtended& a, const ModelExtended& b);

// The format's value nearest to 10^n (exact up to 10^27).
ModelExtended NearestPowerOfTen(std::int64_t n);

// The up-to-three factors of 10^n, n >= 0, as the engine forms powers of ten
// above 10^27: 10^(n mod 32), then 10^(32 ((n div 32) mod 16)) when that is
// not 1, then 10^(512 (n div 512)) when that is not 1, each the nearest value.
struct PowerOfTenFactors {
  std::int64_t exponents[3] = {0, 0, 0};
  int count = 0;
};
PowerOfTenFactors FactorsOfPowerOfTen(std::int64_t n);

// 10^n for n >= 0: exact up to 10^27, above it the product of the factors,
// each product rounded.
ModelExtended ExtendedPowerOfTen(std::int64_t n);

// x * 10^k (k >= 0) or x / 10^-k (k < 0), one rounded step per factor.
ModelExtended ScaleStepwise(ModelExtended x, std::int64_t k);

}  // namespace quarnel::testing
