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
// narrowed to a double by NarrowMagnitudeToDouble (ReaderValue). The sign
// comes last.
#include "read_number.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "extended.h"

namespace quarnel {
namespace {

constexpr unsigned DigitOf(unsigned char c) noexcept { return static_cast<unsigned>(c - '0'); }
constexpr bool IsDigit(unsigned char c) noexcept { return DigitOf(c) <= 9; }

constexpr int kKeptDigits = 19;
// A written exponent is read up to about this size; with it, the exponent of
// any text that fits in memory is still far beyond every finite non-zero
// double, and the sums below stay far inside 64 bits.
constexpr std::int64_t kWrittenExponentCeiling = 100'000'000'000'000'000;
// Powers of ten beyond this leave the extended range whatever M is.
constexpr std::int64_t kPowerOfTenClamp = 100000;

// Appends digits to `mantissa` while fewer than 19 are kept and returns the
// first character not taken. Two digits a step: p[1] may be looked at once
// p[0] is a digit, since the text goes on at least to its NUL.
inline const unsigned char* TakeDigits(const unsigned char* p, std::uint64_t& mantissa,
                                       int& kept) noexcept {
  while (kept <= kKeptDigits - 2) {
    const unsigned first = DigitOf(p[0]);
    if (first > 9) return p;
    const unsigned second = DigitOf(p[1]);
    if (second > 9) {
      mantissa = mantissa * 10 + first;
      ++kept;
      return p + 1;
    }
    mantissa = mantissa * 100 + (first * 10 + second);
    kept += 2;
    p += 2;
  }
  if (kept < kKeptDigits && IsDigit(*p)) {
    mantissa = mantissa * 10 + DigitOf(*p);
    ++kept;
    ++p;
  }
  return p;
}

// A number's value, where reading stopped, and the number as written.
template <bool kWritten>
struct ScanOf {
  using Type = NumberScan;
};
template <>
struct ScanOf<true> {
  using Type = DecimalScan;
};

// The decimal as written travels only where it is asked for; the compiler
// drops it from the plain scan.
template <bool kWritten>
constexpr typename ScanOf<kWritten>::Type Result(bool negative, double magnitude,
                                                 const unsigned char* end,
                                                 WrittenDecimal written = {}) noexcept {
  const double value = negative ? -magnitude : magnitude;
  const char* const stop = reinterpret_cast<const char*>(end);
  if constexpr (kWritten) {
    return {value, stop, written};
  } else {
    return {value, stop};
  }
}

template <bool kWritten>
[[gnu::always_inline]] inline typename ScanOf<kWritten>::Type Scan(const char* text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (IsNumberWhiteSpace(*p)) ++p;

  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
    if (p[0] == 'I' && p[1] == 'N' && p[2] == 'F') {
      return Result<kWritten>(negative, std::numeric_limits<double>::infinity(), p + 3);
    }
    if (p[0] == 'N' && p[1] == 'A' && p[2] == 'N') {
      return Result<kWritten>(negative, std::numeric_limits<double>::quiet_NaN(), p + 3);
    }
  }

  const unsigned char* const digitsStart = p;
  std::uint64_t mantissa = 0;
  int kept = 0;
  std::int64_t exponent = 0;  // power of ten of the last kept digit's place

  // Integer part: leading zeros carry nothing; from the first other digit
  // on, 19 are kept and the rest only raise the exponent.
  while (*p == '0') ++p;
  p = TakeDigits(p, mantissa, kept);
  for (; IsDigit(*p); ++p) ++exponent;
  bool anyDigit = p != digitsStart;
  if (*p == '.') {
    ++p;
    const unsigned char* const fractionStart = p;
    if (kept == 0) {
      // Zeros before the first significant digit only move the point.
      for (; *p == '0'; ++p) {
        --exponent;
      }
    }
    const unsigned char* const taken = TakeDigits(p, mantissa, kept);
    exponent -= taken - p;
    p = taken;
    while (IsDigit(*p)) ++p;  // fraction digits past the 19th change nothing
    anyDigit = anyDigit || p != fractionStart;
  }
  if (!anyDigit) {
    // No number: a sign or a point alone is not taken either.
    return Result<kWritten>(negative, 0.0, reinterpret_cast<const unsigned char*>(text));
  }

  if (*p == 'e' || *p == 'E') {
    const unsigned char* q = p + 1;
    bool exponentNegative = false;
    if (*q == '+' || *q == '-') {
      exponentNegative = *q == '-';
      ++q;
    }
    if (IsDigit(*q)) {
      std::int64_t written = 0;
      for (; IsDigit(*q); ++q) {
        if (written < kWrittenExponentCeiling) written = written * 10 + DigitOf(*q);
      }
      exponent += exponentNegative ? -written : written;
      p = q;
    }
  }

  const WrittenDecimal written =
      kWritten ? WrittenDecimal::Of(negative, mantissa, kept, exponent) : WrittenDecimal{};
  if (mantissa == 0) return Result<kWritten>(negative, 0.0, p, written);

  const int e = static_cast<int>(std::clamp(exponent, -kPowerOfTenClamp, kPowerOfTenClamp));
  return Result<kWritten>(negative, ReaderValue(mantissa, e), p, written);
}

}  // namespace

NumberScan ScanNumber(const char* text) noexcept { return Scan<false>(text); }

DecimalScan ScanDecimal(const char* text) noexcept { return Scan<true>(text); }

double ReadNumber(const char* text) noexcept { return ScanNumber(text).value; }

}  // namespace quarnel
