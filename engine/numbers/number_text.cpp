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

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace quarnel {


namespace {

constexpr int kIntermediateDigits = 18;
constexpr int kFractionDigits = 6;
constexpr int kMaxSignificantDigits = 15;
constexpr int kFixedLayoutMaxExponent = 15;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr std::uint64_t kPow10U64[] = {1ull,
                                       10ull,
                                       100ull,
                                       1000ull,
                                       10000ull,
                                       100000ull,
                                       1000000ull,
                                       10000000ull,
                                       100000000ull,
                                       1000000000ull,
                                       10000000000ull,
                                       100000000000ull,
                                       1000000000000ull,
                                       10000000000000ull,
                                       100000000000000ull,
                                       1000000000000000ull,
                                       10000000000000000ull,
                                       100000000000000000ull,
                                       1000000000000000000ull,
                                       10000000000000000000ull};

char* WriteLiteral(char* out, const char* text) noexcept {
  const std::size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return out + n;
}

char* WriteZero(char* out) noexcept {
  *out++ = '0';
  *out++ = '.';
  std::memset(out, '0', kFractionDigits);
  return out + kFractionDigits;
}

// n / 10^k for n below 2^61 and 0 <= k <= 18, as one multiplication by a
// rounded-up reciprocal: with l = ceil(log2 10^k), the factor
// ceil(2^(61 + l) / 10^k) is below 2^62 and exceeds 2^(61 + l) / 10^k by
// less than 2^l / 10^k, too little to change the quotient of any n below
// 2^61 (Granlund and Montgomery). No table of jumps, no divide instruction.
struct DecimalDivisor {
  std::uint64_t factor;
  int shift;
};

constexpr DecimalDivisor MakeDecimalDivisor(std::uint64_t divisor) noexcept {
  int l = 0;
  while ((std::uint64_t{1} << l) < divisor) ++l;
  const int shift = 61 + l;
  const unsigned __int128 power = static_cast<unsigned __int128>(1) << shift;
  return {static_cast<std::uint64_t>((power + divisor - 1) / divisor), shift};
}

constexpr auto kDecimalDivisors = [] {
  std::array<DecimalDivisor, 19> divisors{};
  for (std::size_t k = 0; k < divisors.size(); ++k) divisors[k] = MakeDecimalDivisor(kPow10U64[k]);
  return divisors;
}();

constexpr std::uint64_t kDividendLimit = std::uint64_t{1} << 61;

constexpr std::uint64_t DivideByTenToThe(std::uint64_t n, int k) noexcept {
  const DecimalDivisor& d = kDecimalDivisors[static_cast<std::size_t>(k)];
  return static_cast<std::uint64_t>((static_cast<unsigned __int128>(n) * d.factor) >> d.shift);
}

// Around the multiples of every divisor, up to the largest dividend.
constexpr bool DecimalDivisionHolds() noexcept {
  for (int k = 0; k <= 18; ++k) {
    const std::uint64_t d = kPow10U64[k];
    const std::uint64_t top = kDividendLimit - 1;
    for (std::uint64_t n : {top, top - top % d, top - top % d - 1, d, d - 1, 5 * d, 5 * d - 1}) {
      if (DivideByTenToThe(n, k) != n / d) return false;
    }
  }
  return true;
}
static_assert(DecimalDivisionHolds());

inline void WritePair(char* out, std::uint32_t v) noexcept {
  std::memcpy(out, kDigitPairs + 2 * v, 2);
}

// Writes v (< 10^8) as exactly 8 digits, in 32-bit arithmetic.
inline void WriteEightDigits(char* out, std::uint32_t v) noexcept {
  const std::uint32_t high = v / 10000;
  const std::uint32_t low = v % 10000;
  WritePair(out, high / 100);
  WritePair(out + 2, high % 100);
  WritePair(out + 4, low / 100);
  WritePair(out + 6, low % 100);
}

// Writes v (< 10^6) as exactly 6 digits.
inline void WriteSixDigits(char* out, std::uint32_t v) noexcept {
  const std::uint32_t high = v / 10000;
  const std::uint32_t low = v % 10000;
  WritePair(out, high);
  WritePair(out + 2, low / 100);
  WritePair(out + 4, low % 100);
}

// Writes v (< 10^8) without leading zeros: all eight digits into a
// scratch block, then the significant ones at `out` with one fixed-size
// copy. The copy may write up to 8 bytes at `out`: callers give that room
// (a count's buffer holds 10; an integer part is followed by at least 7
// more characters), and what lies past the returned end is overwritten
// afterwards.
inline char* WriteSmallUnsigned(char* out, std::uint32_t v) noexcept {
  char scratch[16] = {};
  WriteEightDigits(scratch, v);
  const int guess = ((32 - __builtin_clz(v | 1)) * 1233) >> 12;
  const int length = guess + (v >= kPow10U64[guess] || v == 0 ? 1 : 0);
  std::memcpy(out, scratch + 8 - length, 8);
  return out + length;
}

char* WriteUnsigned(char* out, std::uint64_t n) noexcept {
  constexpr std::uint64_t kTenTo8 = 100000000;
  if (n < kTenTo8) return WriteSmallUnsigned(out, static_cast<std::uint32_t>(n));
  out = WriteUnsigned(out, n / kTenTo8);
  WriteEightDigits(out, static_cast<std::uint32_t>(n % kTenTo8));
  return out + 8;
}

// The scientific layout of kept * 10^(exponent - digits of kept):
// "d.ddddE<exponent - 1>", without trailing zeros.
char* WriteScientific(char* out, std::uint64_t kept, int exponent) noexcept {
  while (kept % 10 == 0) kept /= 10;
  char digits[20];
  const int length = static_cast<int>(WriteUnsigned(digits, kept) - digits);
  *out++ = digits[0];
  if (length > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, static_cast<std::size_t>(length - 1));
    out += length - 1;
  }
  *out++ = 'E';
  // The exponent ends the text: no room past it for the block copy of
  // WriteUnsigned, so its (at most five) digits go one by one.
  char reversed[8];
  int count = 0;
  for (auto e = static_cast<unsigned>(exponent - 1); count == 0 || e != 0; e /= 10) {
    reversed[count++] = static_cast<char>('0' + e % 10);
  }
  while (count > 0) *out++ = reversed[--count];
  return out;
}

// The fixed layout of the value whose millionths are kept * 10^zeros
// (kept < 10^16, and below 10^21 millionths in all).
char* WriteFixedLayout(char* out, std::uint64_t kept, int zeros) noexcept {
  std::uint64_t integerPart;
  std::uint64_t millionths;
  if (zeros >= kFractionDigits) {
    integerPart = kept * kPow10U64[zeros - kFractionDigits];
    millionths = 0;
  } else if (zeros == 0) {
    integerPart = kept / 1000000;
    millionths = kept % 1000000;
  } else {
    const int unitDigits = kFractionDigits - zeros;
    integerPart = DivideByTenToThe(kept, unitDigits);
    millionths = (kept - integerPart * kPow10U64[unitDigits]) * kPow10U64[zeros];
  }
  out = WriteUnsigned(out, integerPart);
  *out++ = '.';
  WriteSixDigits(out, static_cast<std::uint32_t>(millionths));
  return out + kFractionDigits;
}

}  // namespace

char* WriteCount(char* out, std::uint32_t n) noexcept { return WriteUnsigned(out, n); }

namespace {

// Steps 1 to 5: the decimal number the text of v stands for, and the decimal
// exponent that chooses its layout.
struct RoundedText {
  FixedDecimal decimal;
  int exponent = 0;  // E after the rounding: the scientific layout when above 15
};

inline RoundedText RoundForText(Extended v) noexcept {
  using Kind = FixedDecimal::Kind;
  const ExtendedBits bits = DecodeExtended(v);
  if (bits.exponentField == kExtendedExponentMax) {
    if ((bits.significand << 1) != 0) return {{Kind::NaN}};
    return {{Kind::Infinity, bits.negative}};
  }
  if (bits.exponentField == 0) return {};  // zero
  // A non-zero exponent with the integer bit clear is no valid operand for
  // the arithmetic below: the hardware answers it with NaN, and so do we.
  if ((bits.significand >> 63) == 0) return {{Kind::NaN}};

  // Step 2: the decimal exponent estimate (an arithmetic shift floors).
  const int b = static_cast<int>(bits.exponentField) - kExtendedBias;
  int exponent = ((b * 19728) >> 16) + 1;

  // Step 3: the 18-digit intermediate, rounded at each stated point. The
  // scaled value is below 10^19 (the estimate is at most one too low).
  std::uint64_t s = ScaledToInteger(v, kIntermediateDigits - exponent);
  while (s >= kPow10U64[kIntermediateDigits]) {
    s = TenthToInteger(s);
    ++exponent;
  }

  // Step 4: how many of the 18 digits are kept.
  int keep = exponent + kFractionDigits;
  if (keep < 0) return {};
  if (keep > kMaxSignificantDigits) keep = kMaxSignificantDigits;

  // Step 5: half up on the digit after the kept ones, by adding half a unit
  // of the last kept digit before dropping the rest (s + half < 2^61). A
  // carry out of the first digit leaves kept == 10^keep, which is the
  // string "1" one decimal place higher.
  const int dropped = kIntermediateDigits - keep;
  const std::uint64_t kept = DivideByTenToThe(s + 5 * kPow10U64[dropped - 1], dropped);
  if (kept == 0) return {};
  // The kept digits stand for kept * 10^(E - keep); a carry leaves that
  // product and raises E.
  const int power = exponent - keep;
  if (kept == kPow10U64[keep]) ++exponent;
  return {{Kind::Finite, bits.negative, kept, power}, exponent};
}

}  // namespace

FixedDecimal FixedTextValue(Extended v) noexcept { return RoundForText(v).decimal; }

char* WriteFixed(char* out, Extended v) noexcept {
  const RoundedText rounded = RoundForText(v);
  const FixedDecimal& d = rounded.decimal;
  switch (d.kind) {
    case FixedDecimal::Kind::NaN: return WriteLiteral(out, "NAN");
    case FixedDecimal::Kind::Infinity: return WriteLiteral(out, d.negative ? "-INF" : "INF");
    case FixedDecimal::Kind::Finite: break;
  }
  if (d.digits == 0) return WriteZero(out);
  if (d.negative) *out++ = '-';
  // Step 6: the layout.
  if (rounded.exponent > kFixedLayoutMaxExponent) {
    return WriteScientific(out, d.digits, rounded.exponent);
  }
  // The millionths are the digits followed by (power + 6) zeros.
  return WriteFixedLayout(out, d.digits, d.power + kFractionDigits);
}

char* WriteFixed(char* out, WrittenDecimal written) noexcept {
  const std::uint64_t mantissa = written.mantissa();
  if (mantissa == 0) return WriteZero(out);
  if (written.negative()) *out++ = '-';
  return WriteFixedLayout(out, mantissa, written.millionthZeros());
}

double DoubleOf(Extended v) noexcept {
  const ExtendedBits bits = DecodeExtended(v);
  if (bits.exponentField == kExtendedExponentMax) {
    // The significand's fraction tells a NaN from an infinity.
    if ((bits.significand << 1) != 0) return std::numeric_limits<double>::quiet_NaN();
    return bits.negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
  }
  const double magnitude = NarrowMagnitudeToDouble(Magnitude(v));
  return bits.negative ? -magnitude : magnitude;
}

char* WriteShortest(char* out, double v) noexcept {
  if (std::isnan(v)) return WriteLiteral(out, "NAN");
  if (std::isinf(v)) return WriteLiteral(out, v < 0 ? "-INF" : "INF");
  // The shortest round trip, in the C locale whatever the user's; the
  // same digits on every build, as the standard fixes them.
  return std::to_chars(out, out + kMaxShortestTextLength, v).ptr;
}

std::string FormatShortest(double v) {
  char text[kMaxShortestTextLength];
  return {text, WriteShortest(text, v)};
}

std::string FormatFixed(Extended v) {
  char text[kMaxFixedTextLength];
  return {text, WriteFixed(text, v)};
}

std::string FormatCount(std::uint32_t n) {
  char text[kMaxCountTextLength];
  return {text, WriteCount(text, n)};
}

}  // namespace quarnel
