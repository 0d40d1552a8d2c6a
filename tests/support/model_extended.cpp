/*
 * Does arithmetic on extended values held as big integers: a finite product or quotient is kept
 * exact until RoundToExtended rounds it once, to 64 bits and nearest even. Scaling by a power of
 * ten splits the exponent into at most three parts and rounds after each step, so its result can
 * differ from the exact value rounded once.
 */
#include "model_extended.h"

#include <map>

#include "model_check.h"

namespace quarnel::testing {
namespace {

ModelExtended Zero() { return {}; }
ModelExtended Infinity() { return {.infinite = true, .value = {}}; }
bool IsZero(const ModelExtended& x) { return !x.infinite && x.value.significand.IsZero(); }

// 2^16384 > 1.18e4932 and 10^4933 > 2^16384: a power of ten above 10^4932
// is out of range, and nearest to it is infinity.
constexpr std::int64_t kLargestFinitePowerOfTen = 4932;

}  // namespace

ModelExtended RoundToExtended(const BigUInt& num, const BigUInt& den, std::int64_t exponent) {
  // Zero has no logarithm, so RoundToPrecision would throw on it.
  if (num.IsZero()) return Zero();
  Dyadic rounded =
      RoundToPrecision(num, den, exponent, 64, kExtendedLowestBit, Rounding::kNearestEven);
  // Tested after rounding, because a value just below the power can round up to it.
  if (AtLeastPowerOfTwo(rounded, kExtendedOverflowPower)) return Infinity();
  return {.infinite = false, .value = rounded};
}

ModelExtended Multiply(const ModelExtended& a, const ModelExtended& b) {
  Require(!(a.infinite && IsZero(b)) && !(b.infinite && IsZero(a)), "no infinity times zero");
  if (a.infinite || b.infinite) return Infinity();
  return RoundToExtended(a.value.significand * b.value.significand, BigUInt(1),
                         a.value.exponent + b.value.exponent);
}

ModelExtended Divide(const ModelExtended& a, const ModelExtended& b) {
  Require(!IsZero(b) && !(a.infinite && b.infinite), "a defined quotient");
  if (a.infinite) return Infinity();
  if (b.infinite) return Zero();
  return RoundToExtended(a.value.significand, b.value.significand,
                         a.value.exponent - b.value.exponent);
}

ModelExtended NearestPowerOfTen(std::int64_t n) {
  Require(n >= 0, "a power of ten of a non-negative exponent");
  if (n > kLargestFinitePowerOfTen) return Infinity();
  static std::map<std::int64_t, ModelExtended> cache;
  auto found = cache.find(n);
  if (found == cache.end()) {
    const BigUInt exact = BigUInt::PowerOfTen(static_cast<int>(n));
    found = cache.emplace(n, RoundToExtended(exact, BigUInt(1), 0)).first;
  }
  return found->second;
}

PowerOfTenFactors FactorsOfPowerOfTen(std::int64_t n) {
  Require(n >= 0, "a power of ten of a non-negative exponent");
  PowerOfTenFactors factors;
  // The remainder goes in even when it is 0, so there is at least one factor. For n = 1000 the
  // parts are 8, 32 * 15 = 480 and 512 * 1 = 512.
  factors.exponents[factors.count++] = n % 32;
  if (const std::int64_t mid = (n / 32) % 16; mid != 0) {
    factors.exponents[factors.count++] = 32 * mid;
  }
  if (const std::int64_t high = n / 512; high != 0) {
    factors.exponents[factors.count++] = 512 * high;
  }
  return factors;
}

ModelExtended ExtendedPowerOfTen(std::int64_t n) {
  if (n <= 27) return NearestPowerOfTen(n);  // exact: 5^27 < 2^64
  const PowerOfTenFactors factors = FactorsOfPowerOfTen(n);
  ModelExtended power = NearestPowerOfTen(factors.exponents[0]);
  for (int i = 1; i < factors.count; ++i) {
    power = Multiply(power, NearestPowerOfTen(factors.exponents[i]));
  }
  return power;
}

ModelExtended ScaleStepwise(ModelExtended x, std::int64_t k) {
  const PowerOfTenFactors factors = FactorsOfPowerOfTen(k >= 0 ? k : -k);
  for (int i = 0; i < factors.count; ++i) {
    const ModelExtended factor = NearestPowerOfTen(factors.exponents[i]);
    // A negative k divides by a positive power, since negative powers of ten have no exact binary
    // value. With k = -40, x is divided by 10^8 and then by 10^32, and rounded each time.
    x = k >= 0 ? Multiply(x, factor) : Divide(x, factor);
  }
  return x;
}

}  // namespace quarnel::testing
