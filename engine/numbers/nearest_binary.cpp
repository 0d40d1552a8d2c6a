// Every text below 10^37 takes one IEEE operation: its digits (at most 15, so
// below 2^53) and a power of ten up to 10^22 are exact doubles, and one
// product or quotient of exact operands is rounded once, correctly
// (Clinger's fast path). A float is that double rounded again, which is
// right unless the double lies exactly halfway between two floats: rounding
// to the double cannot carry a value across such a halfway point, only onto
// it. There the error of the product or the quotient, itself a double that
// fma gives exactly, tells on which side the exact value lies. What is left
// (texts from 10^37 on, beyond the float range but for the last decade) is
// read by std::from_chars, which rounds correctly but costs several times as
// much.
#include "nearest_binary.h"

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <type_traits>

namespace quarnel {
namespace {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
// Each product and quotient below is rounded to a double, not held wider.
static_assert(FLT_EVAL_METHOD == 0);

constexpr int kLargestExactPower = 22;  // 10^22 is the largest power of ten a double holds
constexpr std::uint64_t kLargestExactDigits = std::uint64_t{1} << 53;

constexpr auto kPowersOfTen = [] {
  std::array<double, kLargestExactPower + 1> powers{};
  double power = 1.0;
  for (double& p : powers) {
    p = power;
    power *= 10.0;
  }
  return powers;
}();

// The 29 bits of a double's significand past a float's 24. (Every value of
// the fast path is within the floats' normal range.)
constexpr std::uint64_t kPastFloatBits = (std::uint64_t{1} << 29) - 1;

// Whether the double lies halfway between two neighbouring floats: the bits
// past the float's are a one followed by 28 zeros.
bool IsHalfwayBetweenFloats(double value) noexcept {
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 28;
  return (std::bit_cast<std::uint64_t>(value) & kPastFloatBits) == kHalf;
}

// The float nearest to `digits` times (or, when `multiply` is false, over)
// `power`, whose correctly rounded double is `rounded`, halfway between two
// floats.
float FloatAtHalfway(double digits, double power, bool multiply, double rounded) noexcept {
  // The exact value less `rounded`, by its sign: the error of a product
  // (digits * power - rounded) and the remainder of a quotient (digits -
  // rounded * power) are doubles.
  const double error = multiply ? std::fma(digits, power, -rounded)
                                : -std::fma(rounded, power, -digits);
  const std::uint64_t truncated = std::bit_cast<std::uint64_t>(rounded) & ~kPastFloatBits;
  const auto below = static_cast<float>(std::bit_cast<double>(truncated));  // exact: a float
  if (error > 0) return std::nextafter(below, std::numeric_limits<float>::infinity());
  if (error < 0) return below;
  return static_cast<float>(rounded);  // a true tie: to the even float, as the conversion does
}

// The magnitude of a finite, non-zero decimal, read from its shortest text
// "digits" "e" "power" by std::from_chars.
template <typename T>
T ParsedMagnitude(const FixedDecimal& d) noexcept {
  constexpr std::size_t kDigitsRoom = 20;  // any 64-bit integer
  std::array<char, 2 * kDigitsRoom + 2> text{};
  char* end = std::to_chars(text.data(), text.data() + kDigitsRoom, d.digits).ptr;
  *end++ = 'e';
  end = std::to_chars(end, end + kDigitsRoom, d.power).ptr;
  T value{};
  if (std::from_chars(text.data(), end, value).ec == std::errc::result_out_of_range) {
    // Beyond the type's range: rounded to an infinity, or to zero below it.
    value = d.power > 0 ? std::numeric_limits<T>::infinity() : T{0};
  }
  return value;
}

template <typename T>
T Nearest(const FixedDecimal& d) noexcept {
  using Limits = std::numeric_limits<T>;
  switch (d.kind) {
    case FixedDecimal::Kind::NaN:
      return Limits::quiet_NaN();
    case FixedDecimal::Kind::Infinity:
      return d.negative ? -Limits::infinity() : Limits::infinity();
    case FixedDecimal::Kind::Finite:
      break;
  }
  if (d.digits == 0) return T{0};  // the text 0.000000 has no sign
  T magnitude{};
  if (d.digits <= kLargestExactDigits && d.power >= -kLargestExactPower &&
      d.power <= kLargestExactPower) {
    const auto digits = static_cast<double>(d.digits);
    const bool multiply = d.power >= 0;
    const double power = kPowersOfTen[static_cast<std::size_t>(multiply ? d.power : -d.power)];
    const double rounded = multiply ? digits * power : digits / power;
    if constexpr (std::is_same_v<T, double>) {
      magnitude = rounded;
    } else if (IsHalfwayBetweenFloats(rounded)) {
      magnitude = FloatAtHalfway(digits, power, multiply, rounded);
    } else {
      magnitude = static_cast<float>(rounded);
    }
  } else {
    magnitude = ParsedMagnitude<T>(d);
  }
  return d.negative ? -magnitude : magnitude;
}

}  // namespace

float NearestFloat(const FixedDecimal& d) noexcept { return Nearest<float>(d); }
double NearestDouble(const FixedDecimal& d) noexcept { return Nearest<double>(d); }

}  // namespace quarnel
