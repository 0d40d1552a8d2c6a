// A number as its text wrote it, kept only where the fixed text of the
// double read from that text (WriteFixed) is the written number itself, so
// that the output can spell it from its digits without the 18-digit
// rounding steps.
#pragma once

#include <cstdint>

namespace quarnel {

// +-M * 10^P as the number reader took it, packed in one word: the low bit
// tells that one is held, then the sign, P + 6 (5 bits) and M.
class WrittenDecimal {
 public:
  // Holds no number: its value is to be formatted the exact way.
  constexpr WrittenDecimal() noexcept = default;

  // The number the reader made of `mantissa` (all `digits` of its
  // significant digits kept, none dropped) times 10^power, when WriteFixed
  // of the double read is that number's fixed text; else none. Any zero
  // qualifies (its text is 0.000000 whatever its sign and exponent); other
  // numbers when they have at most 15 significant digits, none below the
  // sixth decimal, and are below 10^15.
  //
  // Why those give the same text. With -6 <= P <= 14 the reader forms
  // M * 10^P with 10^|P| exact, rounds once to a 64-bit significand and once
  // to a double: v = D(1 + e), |e| < 2^-53 + 2^-64. WriteFixed scales v by
  // 10^k, k from 3 to 25 (exact), to 18 digits S (a rounding to 64 bits and
  // one to an integer, and when the estimate of the exponent E was one low,
  // a tenth rounded likewise), so S lies within 10^18 * 1.2e-16 + 2 < 125 of
  // D * 10^(18 - E). It keeps n = min(E + 6, 15) digits; D has no digit
  // past the n-th, so D * 10^(18 - E) ends in 18 - n >= 3 zeros and the
  // rounding half up at n digits, with half a unit of 500 or more, gives D
  // back. When v falls just below D = 10^j, E is one less and the carry
  // out of the first digit gives 10^j again. Below 10^15 the layout is the
  // fixed one, which writes the value of the kept digits alone: D's.
  static constexpr WrittenDecimal Of(bool negative, std::uint64_t mantissa, int digits,
                                     std::int64_t power) noexcept {
    if (mantissa == 0) return WrittenDecimal(1);
    if (digits > kMaxDigits || power < -kFractionDigits || digits + power > kMaxDigits) {
      return {};
    }
    return WrittenDecimal(1 | (negative ? 2 : 0) |
                          (static_cast<std::uint64_t>(power + kFractionDigits) << 2) |
                          (mantissa << 7));
  }

  // The packed word, and the decimal back from it, for compact storage.
  [[nodiscard]] constexpr std::uint64_t bits() const noexcept { return bits_; }
  static constexpr WrittenDecimal FromBits(std::uint64_t bits) noexcept {
    return WrittenDecimal(bits);
  }

  [[nodiscard]] constexpr bool held() const noexcept { return bits_ != 0; }
  [[nodiscard]] constexpr bool negative() const noexcept { return (bits_ & 2) != 0; }
  // M; 0 for a zero.
  [[nodiscard]] constexpr std::uint64_t mantissa() const noexcept { return bits_ >> 7; }
  // The zeros after M in the number's millionths: P + 6, from 0 to 20.
  [[nodiscard]] constexpr int millionthZeros() const noexcept {
    return static_cast<int>((bits_ >> 2) & 31);
  }

 private:
  static constexpr int kMaxDigits = 15;
  static constexpr int kFractionDigits = 6;
  constexpr explicit WrittenDecimal(std::uint64_t bits) noexcept : bits_(bits) {}
  std::uint64_t bits_ = 0;
};

}  // namespace quarnel
