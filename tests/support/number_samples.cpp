/*
 * Turns draws from a caller's seeded generator into doubles, extended values and decimal texts.
 * The value makers fill sign, exponent and fraction bits directly; the text makers assemble digit
 * strings, some placed at or just beside a rounding point. The only state is the generator passed
 * in, so adding, dropping or reordering a draw changes every later sample of the same seed.
 */
#include "number_samples.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "big_uint.h"

namespace quarnel::testing {
namespace {

int UniformInt(Rng& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

bool Chance(Rng& rng, double p) { return std::bernoulli_distribution(p)(rng); }

char RandomDigit(Rng& rng, char lo = '0') {
  return static_cast<char>(UniformInt(rng, lo, '9'));
}

template <std::size_t N>
char Pick(Rng& rng, const char (&chars)[N]) {
  return chars[UniformInt(rng, 0, static_cast<int>(N) - 2)];  // N - 1 characters
}

}  // namespace

double RandomDouble(Rng& rng, int minExponent, int maxExponent) {
  // The top 52 of 64 random bits; divided by 2^52 and added to 1 they give a significand in [1, 2)
  // without rounding.
  const std::uint64_t fraction = rng() >> 12;
  const int exponent = UniformInt(rng, minExponent, maxExponent);
  const double magnitude =
      std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -52), exponent);
  return Chance(rng, 0.5) ? -magnitude : magnitude;
}

double RandomFiniteDouble(Rng& rng) {
  const auto field = static_cast<std::uint64_t>(UniformInt(rng, 0, 0x7FE));
  // The mask keeps the sign and the 52 fraction bits and clears the exponent field for the drawn
  // one. Field 0 gives subnormals and zeros; stopping at 0x7FE leaves out infinities and NaNs.
  const std::uint64_t bits = (rng() & 0x800FFFFFFFFFFFFFull) | (field << 52);
  return std::bit_cast<double>(bits);
}

ExtendedFields RandomExtended(Rng& rng, std::uint16_t minField, std::uint16_t maxField) {
  ExtendedFields f;
  f.negative = Chance(rng, 0.5);
  f.exponentField = static_cast<std::uint16_t>(UniformInt(rng, minField, maxField));
  f.significand = rng() | (1ull << 63);
  return f;
}

std::string TieText(Rng& rng, int exponent, int kept, TieTail tail) {
  std::string digits(1, RandomDigit(rng, '1'));
  while (static_cast<int>(digits.size()) < kept) digits += RandomDigit(rng);
  // Matters for kept = 0: the first digit was drawn anyway and is dropped here, so the decider
  // leads. With kept = 3 and nines, digits 123 become 0.123499999999999999.
  digits = digits.substr(0, static_cast<std::size_t>(kept));
  digits += tail == TieTail::kNinesAfterFour ? '4' : '5';
  while (digits.size() < 18) {
    switch (tail) {
      case TieTail::kZeros: digits += '0'; break;
      case TieTail::kNinesAfterFour: digits += '9'; break;
      case TieTail::kRandom: digits += RandomDigit(rng); break;
    }
  }
  return "0." + digits + "e" + std::to_string(exponent);
}

std::string RandomNumberText(Rng& rng, const TextShape& shape) {
  std::string text;
  if (shape.decorated) {
    for (int i = UniformInt(rng, 0, 2); i > 0; --i) text += Pick(rng, " \t\n\v\f\r");
    if (Chance(rng, 0.4)) text += Chance(rng, 0.5) ? '-' : '+';
  }
  std::string digits;
  if (Chance(rng, 0.2)) digits.append(static_cast<std::size_t>(UniformInt(rng, 1, 4)), '0');
  for (int i = UniformInt(rng, shape.minDigits, shape.maxDigits); i > 0; --i) {
    digits += RandomDigit(rng);
  }
  if (Chance(rng, 0.6)) {
    // The position runs from 0 to the full length, so both ".5" and "5." can come out.
    digits.insert(static_cast<std::size_t>(UniformInt(rng, 0, static_cast<int>(digits.size()))),
                  1, '.');
  }
  text += digits;
  if (shape.withExponent && Chance(rng, 0.7)) {
    const int exponent = UniformInt(rng, shape.minExponent, shape.maxExponent);
    text += Chance(rng, 0.5) ? 'e' : 'E';
    if (exponent < 0) {
      text += '-';
    } else if (Chance(rng, 0.3)) {
      text += '+';
    }
    if (Chance(rng, 0.1)) text += "00";
    text += std::to_string(std::abs(exponent));
  }
  // The tail may also continue the number: "5" after "1e2" makes 1e25, beyond the shape's exponent
  // range. The expected value must therefore come from the whole text.
  if (shape.decorated && Chance(rng, 0.3)) text += Pick(rng, "x.e+-5 ,;E");
  return text;
}

std::string TextNear(Rng& rng, long double value, int digits) {
  char exact[96];
  std::snprintf(exact, sizeof exact, "%.50Le", value);
  const std::string_view full(exact);
  const std::size_t e = full.find('e');
  // Takes the first character as the leading digit, so value must be finite and not negative. The
  // print holds 51 digits, the most that `digits` may ask for.
  std::string mantissa(1, full[0]);
  mantissa += full.substr(2, e - 2);  // the digits after the point
  mantissa.resize(static_cast<std::size_t>(digits));
  for (int i = Chance(rng, 0.5) ? UniformInt(rng, 1, 4) : 0; i > 0; --i) {
    mantissa += RandomDigit(rng);
  }
  return mantissa.substr(0, 1) + "." + mantissa.substr(1) + std::string(full.substr(e));
}

std::string ProductTieText(Rng& rng, int exponent, std::uint32_t lowBits) {
  // X = T * 2^12 + lowBits with T of 53 bits, and X = M * 5^e, so that
  // M * 10^e = X * 2^e. Pick T modulo 5^e so that 5^e divides X: with
  // X0 = T0 * 2^12 + lowBits, T = T0 + j where 2^12 * j = -X0 (mod 5^e).
  const BigUInt five = BigUInt::PowerOfTen(exponent) >> exponent;  // 5^e
  const std::uint64_t fiveValue = five.ToU64();
  // T0 stays below 2^53 - 5^e, and j is below 5^e, so T = T0 + j keeps exactly 53 bits. The range
  // is not empty, since 5^22 is still below 2^52.
  const std::uint64_t t0 = (1ull << 52) + (rng() >> 12) % ((1ull << 52) - fiveValue);
  BigUInt quotient, remainder;
  BigUInt::DivMod((BigUInt(t0) << 12) + BigUInt(lowBits), five, quotient, remainder);
  // The inverse of 2 modulo 5^e is (5^e + 1) / 2, so that of 2^12 is its 12th power.
  const BigUInt half((fiveValue + 1) / 2);
  BigUInt inverse(1);
  for (int i = 0; i < 12; ++i) {
    BigUInt::DivMod(inverse * half, five, quotient, inverse);
  }
  BigUInt j;
  // `remainder` is X0 mod 5^e. For e = 1 and remainder 2, the inverse is 1 and j = 3; 3 * 4096
  // leaves 3 modulo 5, and 2 + 3 is divisible by 5.
  BigUInt::DivMod((five - remainder) * inverse, five, quotient, j);
  const BigUInt x = ((BigUInt(t0) + j) << 12) + BigUInt(lowBits);
  BigUInt m;
  // Divides without remainder by the choice of j. M is largest for e = 1, below 2^65 / 5 or about
  // 7.4 * 10^18, so it never exceeds 19 digits.
  BigUInt::DivMod(x, five, m, remainder);
  return m.ToDecimal() + "e" + std::to_string(exponent);
}

}  // namespace quarnel::testing
