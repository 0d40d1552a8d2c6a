// Syntax: white space (tab, LF, VT, FF, CR, blank), an optional sign, then
//  - directly after an explicit sign only: "INF" or "NAN" in capitals;
//  - or digits with at most one '.', at least one digit, then an optional
//    exponent 'e'/'E', an optional sign and at least one digit (an exponent
//    without digits is not part of the number).
// No number gives zero, negative after a '-'.
//
// Value: the first 19 significant digits form an exact integer M; later
// digits are dropped (they still count for the magnitude). M * 10^E is formed
// with a 64-bit significand, one multiplication or division by 10^|E|, then
// narrowed to a double by NarrowMagnitudeToDouble. The sign comes last.
#include "read_number.h"

#include <cstdint>
#include <limits>

#include "extended.h"

namespace quarnel {
namespace {

constexpr bool IsWhiteSpace(unsigned char c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool IsDigit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }

constexpr int kKeptDigits = 19;
// Far beyond any exponent that can give a finite non-zero double; keeps the
// running exponent from overflowing on texts like 1e99999999999999999999.
constexpr int kExponentClamp = 100000;

double Signed(bool negative, double magnitude) noexcept {
  return negative ? -magnitude : magnitude;
}

}  // namespace

double ReadNumber(const char* text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (IsWhiteSpace(*p)) ++p;

  bool negative = false;
  bool explicitSign = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    explicitSign = true;
    ++p;
  }
  if (explicitSign) {
    if (p[0] == 'I' && p[1] == 'N' && p[2] == 'F') {
      return Signed(negative, std::numeric_limits<double>::infinity());
    }
    if (p[0] == 'N' && p[1] == 'A' && p[2] == 'N') {
      return Signed(negative, std::numeric_limits<double>::quiet_NaN());
    }
  }

  std::uint64_t mantissa = 0;
  int kept = 0;
  int exponent = 0;  // power of ten of the last kept digit's place
  bool anyDigit = false;

  for (; IsDigit(*p); ++p) {
    anyDigit = true;
    const unsigned digit = *p - '0';
    if (kept < kKeptDigits) {
      if (digit != 0 || kept != 0) {
        mantissa = mantissa * 10 + digit;
        ++kept;
      }
    } else if (exponent < kExponentClamp) {
      ++exponent;  // a dropped integer digit still counts for the magnitude
    }
  }
  if (*p == '.') {
    ++p;
    for (; IsDigit(*p); ++p) {
      anyDigit = true;
      const unsigned digit = *p - '0';
      if (kept < kKeptDigits) {
        if (digit != 0 || kept != 0) {
          mantissa = mantissa * 10 + digit;
          ++kept;
        }
        if (exponent > -kExponentClamp) --exponent;
      }
    }
  }
  if (!anyDigit) return Signed(negative, 0.0);

  if (*p == 'e' || *p == 'E') {
    const unsigned char* q = p + 1;
    bool exponentNegative = false;
    if (*q == '+' || *q == '-') {
      exponentNegative = *q == '-';
      ++q;
    }
    if (IsDigit(*q)) {
      int written = 0;
      for (; IsDigit(*q); ++q) {
        if (written < kExponentClamp) written = written * 10 + (*q - '0');
      }
      exponent += exponentNegative ? -written : written;
    }
  }

  if (mantissa == 0) return Signed(negative, 0.0);

  const Extended m = static_cast<Extended>(mantissa);
  const Extended magnitude =
      exponent >= 0 ? m * PowerOfTen(exponent) : m / PowerOfTen(-exponent);
  return Signed(negative, NarrowMagnitudeToDouble(magnitude));
}

}  // namespace quarnel
