#include "binary_rounding.h"

#include <algorithm>

#include "model_check.h"

namespace quarnel::testing {

std::int64_t FloorLog2(const BigUInt& num, const BigUInt& den, std::int64_t exponent) {
  Require(!num.IsZero() && !den.IsZero(), "logarithm of a positive value");
  // num / den lies in [2^(a-b-1), 2^(a-b+1)) for bit lengths a and b; it is
  // at least 2^(a-b) exactly when num * 2^b >= den * 2^a, shifted to integers.
  const int a = num.BitLength();
  const int b = den.BitLength();
  const BigUInt lhs = num << std::max(0, b - a);
  const BigUInt rhs = den << std::max(0, a - b);
  return exponent + (a - b) - (lhs >= rhs ? 0 : 1);
}

Dyadic RoundToGrid(const BigUInt& num, const BigUInt& den, std::int64_t exponent,
                   std::int64_t step, Rounding rounding) {
  // value / 2^step = num * 2^(exponent - step) / den = n / d in integers.
  const std::int64_t shift = exponent - step;
  const BigUInt n = shift >= 0 ? num << static_cast<int>(shift) : num;
  const BigUInt d = shift >= 0 ? den : den << static_cast<int>(-shift);
  BigUInt quotient, remainder;
  BigUInt::DivMod(n, d, quotient, remainder);
  if (rounding == Rounding::kNearestEven) {
    // Compare the remainder with half the divisor: 2r against d.
    const BigUInt twice = remainder << 1;
    if (twice > d || (twice == d && quotient.IsOdd())) quotient = quotient + BigUInt(1);
  }
  return {quotient, step};
}

Dyadic RoundToPrecision(const BigUInt& num, const BigUInt& den, std::int64_t exponent,
                        int precision, std::int64_t lowest, Rounding rounding) {
  // The value lies in [2^t, 2^(t+1)); `precision` bits end at 2^(t-precision+1).
  const std::int64_t top = FloorLog2(num, den, exponent);
  const std::int64_t step = std::max(top - (precision - 1), lowest);
  return RoundToGrid(num, den, exponent, step, rounding);
}

bool AtLeastPowerOfTwo(const Dyadic& value, std::int64_t power) {
  if (value.significand.IsZero()) return false;
  return value.exponent + value.significand.BitLength() - 1 >= power;
}

}  // namespace quarnel::testing
