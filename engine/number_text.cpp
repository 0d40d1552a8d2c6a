// FormatFixed, step by step:
//  1. infinities, NaN, zero (and any value whose exponent field is 0);
//  2. a decimal exponent estimate E from the binary exponent b:
//     floor(b * 19728 / 65536) + 1, the true exponent or one less;
//  3. an 18-digit integer S = |v| * 10^(18-E), rounded to a 64-bit significand
//     and then to an integer; if it reached 10^18, S / 10 (rounded likewise)
//     and E + 1;
//  4. n = E + 6 digits are kept, at most 15;
//  5. rounding half up on the digit after the n-th (a carry out of the
//     first digit leaves the string "1" and E + 1); trailing zeros dropped;
//  6. the fixed layout below 10^15, the scientific layout from there on.
#include "number_text.h"

#include <cstring>

namespace quarnel {

char DecimalSeparator = '.';

namespace {

constexpr int kIntermediateDigits = 18;
constexpr int kFractionDigits = 6;
constexpr int kMaxSignificantDigits = 15;
constexpr int kFixedLayoutMaxExponent = 15;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* WriteLiteral(char* out, const char* text) noexcept {
  const std::size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return out + n;
}

char* WriteZero(char* out, char separator) noexcept {
  *out++ = '0';
  *out++ = separator;
  std::memset(out, '0', kFractionDigits);
  return out + kFractionDigits;
}

// The 18 decimal digits of S (< 10^18) as values 0..9, most significant first.
void SplitDigits(std::uint64_t s, unsigned char (&digits)[kIntermediateDigits]) noexcept {
  for (int i = kIntermediateDigits - 1; i >= 0; --i) {
    digits[i] = static_cast<unsigned char>(s % 10);
    s /= 10;
  }
}

}  // namespace

char* WriteCount(char* out, std::uint32_t n) noexcept {
  char text[kMaxCountTextLength];
  char* end = text + kMaxCountTextLength;
  char* p = end;
  while (n >= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (n >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * n, 2);
  } else {
    *--p = static_cast<char>('0' + n);
  }
  const std::size_t len = static_cast<std::size_t>(end - p);
  std::memcpy(out, p, len);
  return out + len;
}

char* WriteFixed(char* out, Extended v, char separator) noexcept {
  const ExtendedBits bits = DecodeExtended(v);
  if (bits.exponentField == kExtendedExponentMax) {
    if ((bits.significand << 1) != 0) return WriteLiteral(out, "NAN");
    return WriteLiteral(out, bits.negative ? "-INF" : "INF");
  }
  if (bits.exponentField == 0) return WriteZero(out, separator);
  // A non-zero exponent with the integer bit clear is no valid operand for
  // the arithmetic below: the hardware answers it with NaN, and so do we.
  if ((bits.significand >> 63) == 0) return WriteLiteral(out, "NAN");

  const int b = static_cast<int>(bits.exponentField) - kExtendedBias;
  int exponent = ((b * 19728) >> 16) + 1;  // arithmetic shift floors toward -inf

  constexpr Extended kTenTo18 = 1e18L;
  Extended s = RoundToInteger(ScaleByPowerOfTen(v, kIntermediateDigits - exponent));
  while (s >= kTenTo18) {
    s = RoundToInteger(s / 10);
    ++exponent;
  }

  int keep = exponent + kFractionDigits;
  if (keep < 0) return WriteZero(out, separator);
  if (keep > kMaxSignificantDigits) keep = kMaxSignificantDigits;

  unsigned char digits[kIntermediateDigits];
  SplitDigits(static_cast<std::uint64_t>(s), digits);

  int length;
  if (digits[keep] >= 5) {
    int i = keep - 1;
    while (i >= 0 && digits[i] == 9) --i;
    if (i < 0) {
      digits[0] = 1;
      length = 1;
      ++exponent;
    } else {
      ++digits[i];
      length = i + 1;
    }
  } else {
    length = keep;
    while (length > 0 && digits[length - 1] == 0) --length;
    if (length == 0) return WriteZero(out, separator);
  }

  if (bits.negative) *out++ = '-';

  if (exponent > kFixedLayoutMaxExponent) {
    *out++ = static_cast<char>('0' + digits[0]);
    if (length > 1) {
      *out++ = separator;
      for (int i = 1; i < length; ++i) *out++ = static_cast<char>('0' + digits[i]);
    }
    *out++ = 'E';
    return WriteCount(out, static_cast<std::uint32_t>(exponent - 1));
  }

  int next = 0;  // next digit of the string to write
  if (exponent <= 0) {
    *out++ = '0';
  } else {
    for (int i = 0; i < exponent; ++i) {
      *out++ = static_cast<char>(i < length ? '0' + digits[i] : '0');
    }
    next = exponent;
  }
  *out++ = separator;
  int written = 0;
  for (; written < kFractionDigits && written < -exponent; ++written) *out++ = '0';
  for (; written < kFractionDigits; ++written) {
    *out++ = static_cast<char>(next < length ? '0' + digits[next] : '0');
    ++next;
  }
  return out;
}

std::string FormatFixed(Extended v) {
  char text[kMaxFixedTextLength];
  return {text, WriteFixed(text, v, DecimalSeparator)};
}

std::string FormatCount(std::uint32_t n) {
  char text[kMaxCountTextLength];
  return {text, WriteCount(text, n)};
}

}  // namespace quarnel
