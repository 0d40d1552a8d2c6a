#include "soft_differential.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "soft_extended.h"

namespace quarnel::testing {
namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the reference of these checks is the x87 long double");

using soft::Extended;
using Rng = std::mt19937_64;

// The hardware's operations, kept out of line so that nothing is folded or
// kept at another precision.
[[gnu::noinline]] long double HardProduct(long double a, long double b) { return a * b; }
[[gnu::noinline]] long double HardQuotient(long double a, long double b) { return a / b; }
[[gnu::noinline]] long double HardDifference(double a, double b) {
  return static_cast<long double>(a) - static_cast<long double>(b);
}
[[gnu::noinline]] long double HardRoundToInteger(long double v) { return __builtin_rintl(v); }

long double ToHard(Extended v) { return X87OfBits(v.bits()); }
Extended FromHard(long double v) { return Extended::FromBits(BitsOfX87(v)); }

std::string Show(Extended v) {
  char text[64];
  std::snprintf(text, sizeof text, "%c/%04x/%016llx", v.negative() ? '-' : '+',
                v.exponentField(), static_cast<unsigned long long>(v.significand()));
  return text;
}
std::string Show(double d) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", d);
  return text;
}

bool Same(Extended a, Extended b) {
  return a.negative() == b.negative() && a.exponentField() == b.exponentField() &&
         a.significand() == b.significand();
}

int Uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// A significand with the integer bit set, often with long runs of zeros or
// ones at its end (so that products and quotients land on ties and carries).
std::uint64_t RandomSignificand(Rng& rng) {
  std::uint64_t s = rng();
  switch (Uniform(rng, 0, 5)) {
    case 0: s &= ~std::uint64_t{0} << Uniform(rng, 1, 63); break;  // trailing zeros
    case 1: s |= (std::uint64_t{1} << Uniform(rng, 1, 63)) - 1; break;  // trailing ones
    case 2: s = (s >> Uniform(rng, 32, 62)) | 1; s <<= std::countl_zero(s); break;  // short, odd
    default: break;
  }
  return s | soft::kIntegerBit;
}

// Any encoding the arithmetic takes, weighted toward the edges: subnormals
// and the smallest and largest exponents, zeros, infinities, NaNs.
Extended RandomOperand(Rng& rng) {
  const bool negative = (rng() & 1) != 0;
  switch (Uniform(rng, 0, 15)) {
    case 0: return soft::Zero(negative);
    case 1: return soft::Infinity(negative);
    case 2: return soft::Make(negative, kExtendedExponentMax, RandomSignificand(rng) | (rng() & (1ull << 62)));
    case 3: return soft::Make(negative, 0, rng() >> Uniform(rng, 1, 63));  // subnormal
    case 4: return soft::Make(negative, Uniform(rng, 1, 80), RandomSignificand(rng));
    case 5: return soft::Make(negative, Uniform(rng, 0x7FFE - 80, 0x7FFE), RandomSignificand(rng));
    default: return soft::Make(negative, Uniform(rng, 1, 0x7FFE), RandomSignificand(rng));
  }
}

// A pair whose product or quotient lands near the ends of the range: the
// second operand's exponent is chosen so that the result's exponent is
// within a few steps of overflow or of the subnormal range.
std::pair<Extended, Extended> EdgePair(Rng& rng, bool quotient) {
  const Extended a = soft::Make(false, Uniform(rng, 1, 0x7FFE), RandomSignificand(rng));
  const int aExp = a.exponentField() - kExtendedBias;
  const int target = (rng() & 1) != 0 ? Uniform(rng, 16380, 16385) : Uniform(rng, -16448, -16380);
  int bExp = quotient ? aExp - target : target - aExp;
  bExp = std::clamp(bExp, 1 - kExtendedBias, 0x7FFE - kExtendedBias);
  return {a, soft::Make((rng() & 1) != 0, bExp + kExtendedBias, RandomSignificand(rng))};
}

template <typename Case>
std::optional<std::string> Repeat(std::uint64_t seed, std::uint64_t count, Case oneCase) {
  Rng rng(seed);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (auto failure = oneCase(rng)) return failure;
  }
  return std::nullopt;
}

std::optional<std::string> Compare(const char* what, const std::string& operands, Extended soft,
                                   Extended hard) {
  if (Same(soft, hard)) return std::nullopt;
  return std::string(what) + " of " + operands + ": soft " + Show(soft) + ", x87 " + Show(hard);
}

std::optional<std::string> CheckProducts(std::uint64_t seed, std::uint64_t count) {
  return Repeat(seed, count, [](Rng& rng) {
    auto [a, b] = (rng() & 3) == 0 ? EdgePair(rng, false)
                                   : std::pair{RandomOperand(rng), RandomOperand(rng)};
    return Compare("product", Show(a) + " * " + Show(b), a * b,
                   FromHard(HardProduct(ToHard(a), ToHard(b))));
  });
}

std::optional<std::string> CheckQuotients(std::uint64_t seed, std::uint64_t count) {
  return Repeat(seed, count, [](Rng& rng) {
    std::pair<Extended, Extended> p;
    switch (Uniform(rng, 0, 3)) {
      case 0: p = EdgePair(rng, true); break;
      case 1: {
        // The reader's shape: an integer of up to 19 digits over a power of ten.
        const std::uint64_t m = rng() >> Uniform(rng, 0, 63);
        p = {soft::FromInteger(m | 1), FromHard(__builtin_powil(10.0L, Uniform(rng, 1, 27)))};
        break;
      }
      default: p = {RandomOperand(rng), RandomOperand(rng)}; break;
    }
    const auto [a, b] = p;
    return Compare("quotient", Show(a) + " / " + Show(b), a / b,
                   FromHard(HardQuotient(ToHard(a), ToHard(b))));
  });
}

double RandomDoubleBits(Rng& rng) {
  std::uint64_t bits = rng();
  switch (Uniform(rng, 0, 7)) {
    case 0: bits &= 0x800FFFFFFFFFFFFFull; break;  // subnormal or zero
    case 1: bits |= 0x7FF0000000000000ull; break;  // infinity or NaN
    case 2: bits &= 0xFFF0000000000000ull; break;  // a power of two, zero or infinity
    default: break;
  }
  return std::bit_cast<double>(bits);
}

bool IsSignalling(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull &&
         (bits & 0x000FFFFFFFFFFFFFull) != 0 && (bits & 0x0008000000000000ull) == 0;
}

std::optional<std::string> CheckDifferences(std::uint64_t seed, std::uint64_t count) {
  return Repeat(seed, count, [](Rng& rng) {
    const double a = RandomDoubleBits(rng);
    double b = RandomDoubleBits(rng);
    switch (Uniform(rng, 0, 4)) {
      case 0: {
        // Close to a, for cancellation, or exactly a or -a.
        const auto step = static_cast<std::int64_t>(rng() % 5) - 2;
        b = std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(step));
        if ((rng() & 7) == 0) b = -b;
        break;
      }
      case 1: {
        // b a chosen number of binary places below a: the sticky bit, and
        // the ties of the 64-bit significand at 11 to 13 places.
        const int distance = Uniform(rng, 0, 130);
        const auto bits = std::bit_cast<std::uint64_t>(a);
        const auto field = static_cast<int>((bits >> 52) & 0x7FF);
        if (field > distance && field < 0x7FF) {
          b = std::bit_cast<double>((bits & 0x800FFFFFFFFFFFFFull) ^
                                    (static_cast<std::uint64_t>(field - distance) << 52) ^
                                    ((rng() & 1) << 63) ^ (rng() >> Uniform(rng, 12, 63)));
        }
        break;
      }
      default: break;
    }
    // Signalling NaNs are left out: whether the x87 sees one as such or
    // quiet depends on how the compiler loads the double, and the reader
    // makes none.
    if (IsSignalling(a) || IsSignalling(b)) return std::optional<std::string>{};
    return Compare("difference", Show(a) + " - " + Show(b), soft::Difference(a, b),
                   FromHard(HardDifference(a, b)));
  });
}

std::optional<std::string> CheckWidening(std::uint64_t seed, std::uint64_t count) {
  return Repeat(seed, count, [](Rng& rng) -> std::optional<std::string> {
    const double d = RandomDoubleBits(rng);
    if (auto f = Compare("widening", Show(d), Extended(d), FromHard(static_cast<long double>(d)))) {
      return f;
    }
    const std::uint64_t n = rng() >> Uniform(rng, 0, 64 - 1);
    return Compare("integer", std::to_string(n), soft::FromInteger(n),
                   FromHard(static_cast<long double>(n)));
  });
}

// Non-negative values around the units: exact halves, and both sides of
// 2^63, where the significand has no bits below the units any more.
std::optional<std::string> CheckRoundToInteger(std::uint64_t seed, std::uint64_t count) {
  return Repeat(seed, count, [](Rng& rng) -> std::optional<std::string> {
    Extended v;
    if ((rng() & 7) == 0) {
      v = RandomOperand(rng);
      if (v.negative() || v.exponentField() == kExtendedExponentMax) return std::nullopt;
    } else {
      const int exponent = Uniform(rng, -3, 66);
      std::uint64_t s = RandomSignificand(rng);
      if ((rng() & 3) == 0 && exponent >= 0 && exponent < 63) {
        // An exact half: the bit below the units set, nothing under it.
        const int units = 63 - exponent;
        s = (s & (~std::uint64_t{0} << units)) | (std::uint64_t{1} << (units - 1));
      }
      v = soft::Make(false, exponent + kExtendedBias, s);
    }
    const Extended soft = soft::RoundToInteger(v);
    if (auto f = Compare("rounding to an integer", Show(v), soft,
                         FromHard(HardRoundToInteger(ToHard(v))))) {
      return f;
    }
    if (soft.exponentField() - kExtendedBias < 63) {
      const std::uint64_t value = soft::IntegerValue(soft);
      const auto hard = static_cast<std::uint64_t>(__builtin_llrintl(ToHard(soft)));
      if (value != hard) return "integer value of " + Show(soft) + ": " + std::to_string(value);
    }
    return std::nullopt;
  });
}

// The reader's rules for a double, on the x87 (the engine's long double
// narrowing, restated here so that this check runs in every build).
double HardNarrow(long double m) {
  if (m >= 0x1p1024L) return std::numeric_limits<double>::infinity();
  const double rounded = static_cast<double>(m);
  if (m >= 0x1p1023L) return static_cast<long double>(rounded) > m ? std::nextafter(rounded, 0.0) : rounded;
  if (m < 0x1p-1074L) return 0.0;
  return rounded;
}

std::optional<std::string> CheckNarrowing(std::uint64_t seed, std::uint64_t count) {
  return Repeat(seed, count, [](Rng& rng) -> std::optional<std::string> {
    Extended v;
    switch (Uniform(rng, 0, 3)) {
      case 0: v = Magnitude(RandomOperand(rng)); break;
      case 1: {
        // Ties and near-ties of the 53 bits, normal and subnormal.
        const int exponent = (rng() & 1) != 0 ? Uniform(rng, -1080, -1018) : Uniform(rng, 1018, 1025);
        std::uint64_t s = RandomSignificand(rng);
        const int dropped = exponent < -1022 ? std::min(63, 11 + (-1022 - exponent)) : 11;
        if ((rng() & 1) != 0) s = (s & (~std::uint64_t{0} << dropped)) | (std::uint64_t{1} << (dropped - 1));
        v = soft::Make(false, exponent + kExtendedBias, s | soft::kIntegerBit);
        break;
      }
      default: v = soft::Make(false, Uniform(rng, kExtendedBias - 1100, kExtendedBias + 1100), RandomSignificand(rng)); break;
    }
    if (v.exponentField() == kExtendedExponentMax && (v.significand() << 1) != 0) return std::nullopt;
    const double soft = soft::NarrowMagnitudeToDouble(v);
    const double hard = HardNarrow(ToHard(v));
    if (std::bit_cast<std::uint64_t>(soft) == std::bit_cast<std::uint64_t>(hard)) return std::nullopt;
    return "narrowing of " + Show(v) + ": soft " + Show(soft) + ", x87 " + Show(hard);
  });
}

// The powers of ten as the engine's tables hold them (1 to 10^31).
namespace table {
#define QUARNEL_POW10(significand, field, hexLiteral) soft::Make(false, field, significand)
#include "pow10_table.inc"
#undef QUARNEL_POW10
}  // namespace table

// The reader's fused value of M times or over a table power against the
// x87's product or quotient and narrowing; M of every length, with runs of
// zeros and ones at its end for ties.
std::optional<std::string> CheckReaderValues(std::uint64_t seed, std::uint64_t count) {
  return Repeat(seed, count, [](Rng& rng) -> std::optional<std::string> {
    std::uint64_t m = RandomSignificand(rng) >> Uniform(rng, 0, 63);
    const int n = Uniform(rng, 0, 31);
    const Extended power = table::kPow10Low[n];
    const bool divide = (rng() & 1) != 0;
    const double soft = divide ? soft::NarrowedQuotient(m, soft::MakeDivisor(power))
                               : soft::NarrowedProduct(m, power);
    const long double x = static_cast<long double>(m);
    const double hard = HardNarrow(divide ? HardQuotient(x, ToHard(power)) : HardProduct(x, ToHard(power)));
    if (std::bit_cast<std::uint64_t>(soft) == std::bit_cast<std::uint64_t>(hard)) return std::nullopt;
    return std::to_string(m) + (divide ? " / 10^" : " * 10^") + std::to_string(n) + ": soft " +
           Show(soft) + ", x87 " + Show(hard);
  });
}

// Quotients by the table powers through their reciprocals, whole range.
std::optional<std::string> CheckConstantDivisors(std::uint64_t seed, std::uint64_t count) {
  return Repeat(seed, count, [](Rng& rng) {
    const Extended a = RandomOperand(rng);
    const int which = Uniform(rng, 0, 2);
    const Extended power = which == 0   ? table::kPow10Low[Uniform(rng, 0, 31)]
                           : which == 1 ? table::kPow10Mid[Uniform(rng, 0, 15)]
                                        : table::kPow10High[Uniform(rng, 0, 9)];
    return Compare("quotient by a constant", Show(a) + " / " + Show(power),
                   a / soft::MakeDivisor(power), FromHard(HardQuotient(ToHard(a), ToHard(power))));
  });
}

std::optional<std::string> CheckOrdering(std::uint64_t seed, std::uint64_t count) {
  return Repeat(seed, count, [](Rng& rng) -> std::optional<std::string> {
    const Extended a = RandomOperand(rng);
    Extended b = (rng() & 3) == 0 ? a : RandomOperand(rng);
    if ((rng() & 7) == 0) b = soft::Make(!a.negative(), a.exponentField(), a.significand());
    const long double ha = ToHard(a);
    const long double hb = ToHard(b);
    const bool same = (a < b) == (ha < hb) && (a == b) == (ha == hb) && (a >= b) == (ha >= hb) &&
                      (a > b) == (ha > hb);
    if (same) return std::nullopt;
    return "ordering of " + Show(a) + " and " + Show(b);
  });
}

}  // namespace

const std::vector<SoftOperation>& SoftOperations() {
  static const std::vector<SoftOperation> operations = {
      {"product", CheckProducts},          {"quotient", CheckQuotients},
      {"difference", CheckDifferences},    {"widening", CheckWidening},
      {"round_to_integer", CheckRoundToInteger}, {"narrowing", CheckNarrowing},
      {"ordering", CheckOrdering},           {"reader_value", CheckReaderValues},
      {"constant_divisor", CheckConstantDivisors},
  };
  return operations;
}

}  // namespace quarnel::testing
