// Seeded random inputs for the differential tests of the number reader and
// the number text: values spread over chosen magnitudes and texts shaped to
// land on the rounding points.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "exact_model.h"

namespace quarnel::testing {

using Rng = std::mt19937_64;

// Random sign, 52 random fraction bits, binary exponent in [minExponent,
// maxExponent] (normal doubles).
double RandomDouble(Rng& rng, int minExponent, int maxExponent);

// Any finite double, subnormals and zeros included: a random bit pattern
// with an exponent field below 0x7FF, the exponent field uniform.
double RandomFiniteDouble(Rng& rng);

// A normal extended value: random sign and significand (integer bit set),
// exponent field in [minField, maxField].
ExtendedFields RandomExtended(Rng& rng, std::uint16_t minField, std::uint16_t maxField);

// How the digits after a deciding 5 continue.
enum class TieTail { kZeros, kNinesAfterFour, kRandom };

// "0.<18 digits>e<exponent>" whose digit after the first `kept` digits is
// the decider: 5 followed by zeros (an exact tie), 4 followed by nines (just
// below one), or 5 followed by random digits.
std::string TieText(Rng& rng, int exponent, int kept, TieTail tail);

// The shape of a random number text.
struct TextShape {
  int minDigits = 1;
  int maxDigits = 25;
  int minExponent = 0;  // the written exponent, when one is written
  int maxExponent = 0;
  bool withExponent = true;
  bool decorated = true;  // white space before, sign, junk after
};

// A random decimal number text: digits (sometimes with leading zeros) with
// a point at a random place or none, and an exponent in the shape's range.
std::string RandomNumberText(Rng& rng, const TextShape& shape);

// A text close to `value`: its first `digits` significant decimal digits, cut
// off (not rounded), then sometimes a few random digits more.
std::string TextNear(Rng& rng, long double value, int digits);

// "<M>e<exponent>" (1 <= exponent <= 22) whose exact value M * 10^exponent
// has 65 significant bits and ends in the bits `lowBits` (12 bits): the
// last bit 1 makes it a tie for the 64-bit significand, and the 11 bits above
// it decide what that rounding leaves for the 53 bits of a double.
std::string ProductTieText(Rng& rng, int exponent, std::uint32_t lowBits);

}  // namespace quarnel::testing
