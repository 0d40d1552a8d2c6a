// The rare cases of the integer extended arithmetic: results below the
// normal range, zeros, infinities, NaNs and the encodings that the x87
// refuses. They follow the x87 with its exceptions masked.
#include "soft_extended.h"

namespace quarnel::soft {
namespace detail {
namespace {

constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// The x87's answer to an invalid operation.
constexpr Extended kDefaultNaN = Make(true, kExtendedExponentMax, kIntegerBit | kQuietBit);

constexpr bool IsNaN(Extended v) noexcept {
  return v.exponentField() == kExtendedExponentMax && (v.significand() << 1) != 0;
}
constexpr bool IsInfinity(Extended v) noexcept {
  return v.exponentField() == kExtendedExponentMax && v.significand() == kIntegerBit;
}
constexpr bool IsZero(Extended v) noexcept {
  return v.exponentField() == 0 && v.significand() == 0;
}
// Encodings with the integer bit clear where it must be set (unnormals,
// pseudo-infinities, pseudo-NaNs): the x87 treats them as invalid operands.
constexpr bool IsUnsupported(Extended v) noexcept {
  return v.exponentField() != 0 && (v.significand() & kIntegerBit) == 0;
}

constexpr Extended Quiet(Extended v) noexcept {
  return Make(v.negative(), v.exponentField(), v.significand() | kQuietBit);
}

// The NaN an operation with at least one NaN operand gives, made quiet: the
// only one; of a signalling and a quiet one the quiet one; else the one with
// the larger significand, the positive one when only the signs differ.
Extended PropagateNaN(Extended a, Extended b) noexcept {
  if (!IsNaN(b)) return Quiet(a);
  if (!IsNaN(a)) return Quiet(b);
  const bool quietA = (a.significand() & kQuietBit) != 0;
  const bool quietB = (b.significand() & kQuietBit) != 0;
  if (quietA != quietB) return quietA ? a : b;
  if (a.significand() != b.significand()) return Quiet(a.significand() > b.significand() ? a : b);
  return Quiet(a.negative() ? b : a);
}

}  // namespace

Extended RoundTiny(bool negative, int field, Wide significand) noexcept {
  // The subnormal grid is 2^-16445: the 64-bit result is the significand
  // shifted right by 64 + (1 - field) bits, rounded.
  const int shift = 64 + 1 - field;
  if (shift > 128) return Zero(negative);  // below half the smallest step
  std::uint64_t result;
  bool roundUp;
  if (shift == 128) {
    result = 0;
    roundUp = significand > (Wide{1} << 127);
  } else {
    result = static_cast<std::uint64_t>(significand >> shift);
    const Wide rest = significand & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    roundUp = rest > half || (rest == half && (result & 1) != 0);
  }
  if (roundUp) ++result;
  // A result that reached 2^63 is the smallest normal value.
  return Make(negative, (result & kIntegerBit) != 0 ? 1 : 0, result);
}

Extended SpecialProduct(Extended a, Extended b) noexcept {
  const bool negative = a.negative() != b.negative();
  if (IsUnsupported(a) || IsUnsupported(b)) return kDefaultNaN;
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
  if (IsInfinity(a) || IsInfinity(b)) {
    return IsZero(a) || IsZero(b) ? kDefaultNaN : Infinity(negative);
  }
  return Zero(negative);  // one of them is zero
}

Extended SpecialQuotient(Extended a, Extended b) noexcept {
  const bool negative = a.negative() != b.negative();
  if (IsUnsupported(a) || IsUnsupported(b)) return kDefaultNaN;
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
  if (IsInfinity(a)) return IsInfinity(b) ? kDefaultNaN : Infinity(negative);
  if (IsInfinity(b)) return Zero(negative);
  if (IsZero(b)) return IsZero(a) ? kDefaultNaN : Infinity(negative);
  return Zero(negative);  // a is zero
}

Extended SpecialDifference(double a, double b) noexcept {
  const Extended x(a);
  const Extended y(b);
  if (IsNaN(x) || IsNaN(y)) return PropagateNaN(x, y);
  if (IsInfinity(x)) return IsInfinity(y) && x.negative() == y.negative() ? kDefaultNaN : x;
  if (IsInfinity(y)) return Infinity(!y.negative());
  if (IsZero(y)) {
    // x - 0 is x; of two zeros only -0 - +0 keeps a sign.
    return IsZero(x) ? Zero(x.negative() && !y.negative()) : x;
  }
  return Make(!y.negative(), y.exponentField(), y.significand());  // 0 - y
}

double NarrowOutsideNormalRange(Extended magnitude) noexcept {
  const std::uint64_t sign = magnitude.negative() ? std::uint64_t{1} << 63 : 0;
  const std::uint64_t significand = magnitude.significand();
  if (IsNaN(magnitude)) {
    // The top 52 bits of the fraction, as the x87 stores a NaN in a double.
    return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52) |
                                 ((significand << 1) >> 12));
  }
  const int exponent = magnitude.exponentField() - kExtendedBias;
  if (exponent >= 1024) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
  if (exponent == 1023) {
    // Toward zero, so that the value stays finite.
    return std::bit_cast<double>(sign | (std::uint64_t{0x7FE} << 52) |
                                 ((significand >> 11) & ((std::uint64_t{1} << 52) - 1)));
  }
  if (exponent < -1074 || magnitude.exponentField() == 0) return std::bit_cast<double>(sign);
  // A subnormal double: whole steps of 2^-1074, rounded to nearest, ties to
  // even; a carry into 2^52 is the smallest normal double.
  const int shift = -1011 - exponent;  // 12 to 63
  std::uint64_t steps = significand >> shift;
  const std::uint64_t rest = significand & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (steps & 1) != 0)) ++steps;
  return std::bit_cast<double>(sign | steps);
}

}  // namespace detail

std::partial_ordering detail::CompareSpecial(Extended a, Extended b) noexcept {
  if (detail::IsNaN(a) || detail::IsNaN(b)) return std::partial_ordering::unordered;
  if (detail::IsZero(a) && detail::IsZero(b)) return std::partial_ordering::equivalent;
  if (a.negative() != b.negative()) {
    return a.negative() ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  // Among valid encodings of one sign, (exponent field, significand) orders
  // the magnitudes.
  auto key = [](Extended v) {
    return (Wide{static_cast<std::uint64_t>(v.exponentField())} << 64) | v.significand();
  };
  const std::partial_ordering magnitude = key(a) <=> key(b);
  return a.negative() ? 0 <=> magnitude : magnitude;
}

}  // namespace quarnel::soft
