// Reference model of the fixed-point number text.
//
// For a finite non-zero v = sig * 2^(b-63) (2^b <= |v| < 2^(b+1)):
//   E  = floor(b * 19728 / 65536) + 1      decimal exponent or one less
//   k  = 18 - E
//   x  = |v| scaled by 10^k with ScaleStepwise: one factor per step
//        (10^(|k| mod 32), 10^(32 ((|k| div 32) mod 16)), 10^(512 (|k| div 512))),
//        multiplying for k >= 0 and dividing for k < 0, every step round64
//   S  = round_int(x)
//   if S >= 10^18:  S = round_int(round64(S / 10)),  E = E + 1
// where round64 rounds to 64 significant bits and round_int to an integer,
// both ties to even. S then has 18 digits d1..d18 and |v| ~ 0.d1d2... * 10^E.
// The text keeps n = min(E + 6, 15) digits (none: zero when n < 0), rounds
// half up on d(n+1) alone, and is written in fixed layout with 6 decimals up
// to E = 15, in scientific layout ("d.dddE<E-1>") beyond.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "exact_model.h"
#include "model_check.h"
#include "model_extended.h"

namespace quarnel::testing {
namespace {

constexpr int kBias = 16383;
constexpr std::uint16_t kSpecialExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = 1ull << 63;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

BigUInt RoundToInteger(const ModelExtended& x) {
  Require(!x.infinite, "a finite scaled value");
  return RoundToGrid(x.value.significand, BigUInt(1), x.value.exponent, 0,
                     Rounding::kNearestEven)
      .significand;
}

std::string ZeroText(char separator) { return std::string("0") + separator + "000000"; }

// The 18-digit intermediate of |v| and its exponent E.
struct Intermediate {
  std::string digits;
  int exponent = 0;
  bool valid = true;  // false when S did not come below 10^18
};

Intermediate MakeIntermediate(std::uint64_t significand, int b) {
  Intermediate result;
  result.exponent = static_cast<int>(FloorDiv(std::int64_t{b} * 19728, 65536) + 1);
  const ModelExtended magnitude{.infinite = false,
                                .value = {BigUInt(significand), b - 63}};
  BigUInt s = RoundToInteger(ScaleStepwise(magnitude, 18 - result.exponent));
  static const BigUInt tenTo18 = BigUInt::PowerOfTen(18);
  if (s >= tenTo18) {
    s = RoundToInteger(RoundToExtended(s, BigUInt(10), 0));
    ++result.exponent;
  }
  result.valid = s < tenTo18;
  result.digits = s.ToDecimal();
  result.digits.insert(0, 18 - std::min<std::size_t>(18, result.digits.size()), '0');
  return result;
}

}  // namespace

ExtendedFields FieldsOfDouble(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ull << 52) - 1);
  ExtendedFields f;
  f.negative = (bits >> 63) != 0;
  if (biased == 0x7FF) {
    f.exponentField = kSpecialExponent;
    f.significand = kIntegerBit | (fraction << 11);  // NaN payload kept, quiet bit included
  } else if (biased == 0 && fraction == 0) {
    f.exponentField = 0;
    f.significand = 0;
  } else if (biased == 0) {
    // fraction * 2^-1074 = (fraction << s) * 2^(-1074 - s), integer bit at 63.
    const int s = std::countl_zero(fraction);
    f.significand = fraction << s;
    f.exponentField = static_cast<std::uint16_t>(-1074 - s + 63 + kBias);
  } else {
    f.significand = kIntegerBit | (fraction << 11);
    f.exponentField = static_cast<std::uint16_t>(biased - 1023 + kBias);
  }
  return f;
}

std::string ModelFormatFixed(const ExtendedFields& v, char separator) {
  if (v.exponentField == kSpecialExponent) {
    if (v.significand != kIntegerBit) return "NAN";
    return v.negative ? "-INF" : "INF";
  }
  if (v.exponentField == 0) return ZeroText(separator);
  Require((v.significand & kIntegerBit) != 0, "a normal value (integer bit set)");

  Intermediate mid = MakeIntermediate(v.significand, v.exponentField - kBias);
  if (!mid.valid) return "<intermediate " + mid.digits + " has 19 digits>";

  int n = mid.exponent + 6;  // digits kept
  if (n < 0) return ZeroText(separator);
  if (n > 15) n = 15;

  std::string digits;
  if (mid.digits[static_cast<std::size_t>(n)] >= '5') {
    // Half up: add one at the n-th digit; trailing 9s turn to 0 and fall off.
    digits = mid.digits.substr(0, static_cast<std::size_t>(n));
    while (!digits.empty() && digits.back() == '9') digits.pop_back();
    if (digits.empty()) {
      digits.push_back('1');
      ++mid.exponent;
    } else {
      ++digits.back();
    }
  } else {
    digits = mid.digits.substr(0, static_cast<std::size_t>(n));
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) return ZeroText(separator);
  }
  const int e = mid.exponent;  // value = 0.digits * 10^e

  std::string text = v.negative ? "-" : "";
  if (e > 15) {
    text += digits[0];
    if (digits.size() > 1) text += separator + digits.substr(1);
    return text + "E" + std::to_string(e - 1);
  }
  // Fixed layout: digit i of `digits` (0-based) has place value 10^(e-1-i);
  // write places 10^(max(e,1)-1) down to 10^-6.
  auto digitAt = [&](int place) {
    const int i = e - 1 - place;
    return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)]
                                                         : '0';
  };
  for (int place = std::max(e, 1) - 1; place >= 0; --place) text += digitAt(place);
  text += separator;
  for (int place = -1; place >= -6; --place) text += digitAt(place);
  return text;
}

}  // namespace quarnel::testing
