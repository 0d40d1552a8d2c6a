#include "fused_multiply_add.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace quarnel {
namespace {

using Wide = unsigned __int128;

// A value sign * significand * 2^exponent.
struct Term {
  bool negative;
  Wide significand;
  int exponent;
};

int BitLength(Wide x) noexcept {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 128 - std::countl_zero(high)
                   : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// A finite, non-zero double as an integer significand of at most 53 bits.
Term Decompose(double v) noexcept {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(v), &exponent);  // in [0.5, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  return {std::signbit(v), significand, exponent - 53};
}

// Moves the top bit of a non-zero significand to bit 125: room for the sum
// of two such, and far more bits below a double's 53 than rounding needs.
void Normalise(Term& t) noexcept {
  const int shift = 125 - BitLength(t.significand);
  t.significand <<= shift;
  t.exponent -= shift;
}

// Shifts `small` to the exponent of `big`; bits shifted out are kept as a 1
// in the lowest bit, which tells the rounding below that the value lies
// between two of its units.
void AlignTo(Term& small, const Term& big) noexcept {
  const int distance = big.exponent - small.exponent;
  if (distance >= 127) {
    small.significand = 1;
  } else if (distance > 0) {
    const Wide lost = small.significand & ((Wide{1} << distance) - 1);
    small.significand = (small.significand >> distance) | (lost != 0 ? 1 : 0);
  }
  small.exponent = big.exponent;
}

// sign * significand * 2^exponent rounded to the nearest double, ties to
// even, subnormals included.
double Rounded(bool negative, Wide significand, int exponent) noexcept {
  const int length = BitLength(significand);
  // The unit of the result's last bit: 53 bits below the top, never below
  // the smallest subnormal.
  const int shift = std::max(length - 53, -1074 - exponent);
  double magnitude = 0.0;
  if (shift <= 0) {
    magnitude = std::ldexp(static_cast<double>(static_cast<std::uint64_t>(significand)), exponent);
  } else if (shift <= length) {
    Wide kept = significand >> shift;
    const Wide rest = significand & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    magnitude = std::ldexp(static_cast<double>(static_cast<std::uint64_t>(kept)), exponent + shift);
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace

double FusedMultiplyAdd(double a, double b, double c) noexcept {
  // An infinite or NaN product is what it is, and a finite one leaves an
  // infinite or NaN addend as it is; a zero product is exact before the
  // sum's one rounding; a product alone is rounded once, a zero it rounds
  // to keeping its sign.
  if (!std::isfinite(a) || !std::isfinite(b)) return a * b + c;
  if (!std::isfinite(c)) return c;
  if (a == 0 || b == 0) return a * b + c;
  if (c == 0) return a * b;
  const Term x = Decompose(a);
  const Term y = Decompose(b);
  Term product{x.negative != y.negative, x.significand * y.significand, x.exponent + y.exponent};
  Term addend = Decompose(c);
  Normalise(product);
  Normalise(addend);
  Term& big = product.exponent >= addend.exponent ? product : addend;
  Term& small = product.exponent >= addend.exponent ? addend : product;
  AlignTo(small, big);
  if (big.negative == small.negative) {
    return Rounded(big.negative, big.significand + small.significand, big.exponent);
  }
  if (big.significand == small.significand) return 0.0;  // exact cancellation
  return big.significand > small.significand
             ? Rounded(big.negative, big.significand - small.significand, big.exponent)
             : Rounded(small.negative, small.significand - big.significand, big.exponent);
}

}  // namespace quarnel
