// Exact rounding of positive rational values to binary floating-point grids,
// on BigUInt: the one place where the reference models lose exactness.
#pragma once

#include <cstdint>

#include "big_uint.h"

namespace quarnel::testing {

// The exact value significand * 2^exponent.
struct Dyadic {
  BigUInt significand;
  std::int64_t exponent = 0;
};

enum class Rounding { kNearestEven, kTowardZero };

// floor(log2(num / den * 2^exponent)) for num, den > 0.
std::int64_t FloorLog2(const BigUInt& num, const BigUInt& den, std::int64_t exponent);

// num / den * 2^exponent rounded to a multiple of 2^step: returns that
// multiple as K * 2^step.
Dyadic RoundToGrid(const BigUInt& num, const BigUInt& den, std::int64_t exponent,
                   std::int64_t step, Rounding rounding);

// num / den * 2^exponent (num > 0) rounded to `precision` significant bits,
// where no bit below 2^lowest is kept (the subnormal range of a format).
Dyadic RoundToPrecision(const BigUInt& num, const BigUInt& den, std::int64_t exponent,
                        int precision, std::int64_t lowest, Rounding rounding);

// Whether value >= 2^power (value.significand may be zero).
bool AtLeastPowerOfTwo(const Dyadic& value, std::int64_t power);

}  // namespace quarnel::testing
