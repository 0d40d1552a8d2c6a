// Reference model of the number reader.
//
// Syntax: white space (tab, LF, VT, FF, CR, blank); an optional sign; right
// after an explicit sign "INF" or "NAN" (capitals); otherwise digits with at
// most one '.' and at least one digit, then optionally 'e' or 'E', an optional
// sign and at least one digit. No number gives a zero carrying the '-' sign.
//
// Value: the significant digits (from the first non-zero one) are D; M is
// the integer of the first 19 of them, and the written number with the rest
// read as zeros is M * 10^E. The magnitude is
//   x = round64(M * P)   for E >= 0,   x = round64(M / P)   for E < 0,
// with P = 10^|E| as the engine forms it (ExtendedPowerOfTen): exact up to
// 10^27, above it a product of up to three nearest factors, each product
// rounded. round64 rounds the exact result to 64 significant bits, ties to
// even; past the extended range it is infinity. Then x becomes a double:
//   x >= 2^1024                -> infinity
//   2^1023 <= x < 2^1024       -> truncated to 53 bits
//   x < 2^-1074                -> zero
//   otherwise                  -> nearest, ties to even, lowest bit 2^-1074
// and the sign is applied last.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "exact_model.h"
#include "model_extended.h"

namespace quarnel::testing {
namespace {

bool IsSpace(char c) {
  return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal exponents are kept up to this size; anything larger already gives
// infinity or zero for every text shorter than it.
constexpr std::int64_t kExponentCeiling = 1'000'000'000'000'000;

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  char Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  void Skip(std::size_t n = 1) { pos_ += n; }
  std::string TakeDigits() {
    std::string digits;
    while (IsDigit(Peek())) {
      digits.push_back(Peek());
      Skip();
    }
    return digits;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

double WithSign(bool negative, double magnitude) { return negative ? -magnitude : magnitude; }

double NarrowToDouble(const ModelExtended& x) {
  if (x.infinite || AtLeastPowerOfTwo(x.value, 1024)) {
    return std::numeric_limits<double>::infinity();
  }
  if (x.value.significand.IsZero() || !AtLeastPowerOfTwo(x.value, -1074)) return 0.0;
  const Rounding rounding =
      AtLeastPowerOfTwo(x.value, 1023) ? Rounding::kTowardZero : Rounding::kNearestEven;
  const Dyadic d = RoundToPrecision(x.value.significand, BigUInt(1), x.value.exponent, 53,
                                    -1074, rounding);
  // d.significand <= 2^53, so both steps below are exact.
  return std::ldexp(static_cast<double>(d.significand.ToU64()),
                    static_cast<int>(d.exponent));
}

}  // namespace

double ModelReadNumber(std::string_view text) {
  Cursor in(text);
  while (IsSpace(in.Peek())) in.Skip();

  bool negative = false;
  bool explicitSign = false;
  if (in.Peek() == '+' || in.Peek() == '-') {
    negative = in.Peek() == '-';
    explicitSign = true;
    in.Skip();
  }
  if (explicitSign) {
    const std::string word{in.Peek(0), in.Peek(1), in.Peek(2)};
    if (word == "INF") return WithSign(negative, std::numeric_limits<double>::infinity());
    if (word == "NAN") {
      return std::bit_cast<double>(negative ? 0xFFF8000000000000ull : 0x7FF8000000000000ull);
    }
  }

  const std::string integerDigits = in.TakeDigits();
  std::string fractionDigits;
  if (in.Peek() == '.') {
    in.Skip();
    fractionDigits = in.TakeDigits();
  }
  if (integerDigits.empty() && fractionDigits.empty()) return WithSign(negative, 0.0);

  std::int64_t writtenExponent = 0;
  if (in.Peek() == 'e' || in.Peek() == 'E') {
    in.Skip();
    bool exponentNegative = false;
    if (in.Peek() == '+' || in.Peek() == '-') {
      exponentNegative = in.Peek() == '-';
      in.Skip();
    }
    // Without digits the 'e' and its sign are not part of the number, and
    // the loop leaves the exponent at 0.
    const std::string digits = in.TakeDigits();
    for (char c : digits) {
      writtenExponent = std::min(kExponentCeiling, writtenExponent * 10 + (c - '0'));
    }
    if (exponentNegative) writtenExponent = -writtenExponent;
  }

  const std::string all = integerDigits + fractionDigits;
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return WithSign(negative, 0.0);
  const std::string significant = all.substr(first);
  const std::string kept = significant.substr(0, 19);
  const BigUInt m = BigUInt::FromDecimal(kept);
  // all = significant preceded by zeros; its value is
  // significant * 10^-(fraction length) * 10^written, and kept stands for
  // significant with its dropped digits read as zeros.
  const std::int64_t dropped = static_cast<std::int64_t>(significant.size() - kept.size());
  const std::int64_t e =
      dropped - static_cast<std::int64_t>(fractionDigits.size()) + writtenExponent;

  const ModelExtended mantissa = RoundToExtended(m, BigUInt(1), 0);  // exact: M < 2^64
  const ModelExtended power = ExtendedPowerOfTen(e >= 0 ? e : -e);
  const ModelExtended magnitude = e >= 0 ? Multiply(mantissa, power) : Divide(mantissa, power);
  return WithSign(negative, NarrowToDouble(magnitude));
}

}  // namespace quarnel::testing
