// Seeded point lines for the benchmarks: the same seed gives the same bytes
// on every machine (no standard-library distributions, whose results differ
// between implementations).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quarnel::bench {

// SplitMix64: small, fast, and the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) noexcept : state_(seed) {}

  std::uint64_t Next() noexcept {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, n) for n > 0 (the bias of the modulo is far below what
  // matters for test data).
  std::uint64_t Below(std::uint64_t n) noexcept { return Next() % n; }

  // Uniform in [lo, hi].
  int Between(int lo, int hi) noexcept {
    return lo + static_cast<int>(Below(static_cast<std::uint64_t>(hi - lo + 1)));
  }

 private:
  std::uint64_t state_;
};

// Longest line either writer produces, line end included.
inline constexpr std::size_t kMaxLineBytes = 96;

namespace detail {

// The decimal digits of `v`, at least `minDigits` of them (zero-padded).
inline char* WriteDigits(char* out, std::uint64_t v, int minDigits = 1) noexcept {
  char text[20];
  int n = 0;
  do {
    text[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n < minDigits) text[n++] = '0';
  while (n > 0) *out++ = text[--n];
  return out;
}

// `units` / 10^decimals in fixed notation with exactly `decimals` decimals.
inline char* WriteScaled(char* out, std::uint64_t units, int decimals) noexcept {
  std::uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  out = WriteDigits(out, units / scale);
  if (decimals > 0) {
    *out++ = '.';
    out = WriteDigits(out, units % scale, decimals);
  }
  return out;
}

// A random digit string of `count` digits, the first one not zero.
inline char* WriteRandomDigits(char* out, Random& rng, int count) noexcept {
  *out++ = static_cast<char>('1' + rng.Below(9));
  for (int i = 1; i < count; ++i) *out++ = static_cast<char>('0' + rng.Below(10));
  return out;
}

// One number of the hard mix.
inline char* WriteHardNumber(char* out, Random& rng) noexcept {
  const int kind = static_cast<int>(rng.Below(8));
  if (rng.Below(4) == 0) *out++ = '-';
  switch (kind) {
    case 0:
    case 1: {  // 15 to 20 significant digits, the point somewhere inside
      const int digits = rng.Between(15, 20);
      const int whole = rng.Between(1, 8);
      char text[20];
      WriteRandomDigits(text, rng, digits);
      std::memcpy(out, text, static_cast<std::size_t>(whole));
      out += whole;
      *out++ = '.';
      std::memcpy(out, text + whole, static_cast<std::size_t>(digits - whole));
      return out + (digits - whole);
    }
    case 2:
    case 3: {  // scientific, 15 to 20 digits, exponent -30..30
      const int digits = rng.Between(15, 20);
      char text[20];
      WriteRandomDigits(text, rng, digits);
      *out++ = text[0];
      *out++ = '.';
      std::memcpy(out, text + 1, static_cast<std::size_t>(digits - 1));
      out += digits - 1;
      *out++ = rng.Below(2) == 0 ? 'e' : 'E';
      const int e = rng.Between(-30, 30);
      if (e < 0) {
        *out++ = '-';
      } else if (rng.Below(2) == 0) {
        *out++ = '+';
      }
      return WriteDigits(out, static_cast<std::uint64_t>(e < 0 ? -e : e), rng.Between(1, 2));
    }
    case 4: {  // around 1e15, where the text turns scientific
      out = WriteRandomDigits(out, rng, rng.Between(15, 16));
      const int fraction = rng.Between(0, 4);
      if (fraction > 0) *out++ = '.';
      for (int i = 0; i < fraction; ++i) *out++ = static_cast<char>('0' + rng.Below(10));
      return out;
    }
    case 5: {  // a tie at the sixth decimal: ddd.ddddd5
      out = WriteDigits(out, rng.Below(1000000));
      *out++ = '.';
      out = WriteDigits(out, rng.Below(100000), 5);
      *out++ = '5';
      return out;
    }
    case 6: {  // tiny: rounds to zero or to a few digits of 1e-6
      out = WriteRandomDigits(out, rng, rng.Between(15, 20));
      *out++ = 'e';
      *out++ = '-';
      return WriteDigits(out, static_cast<std::uint64_t>(rng.Between(18, 27)));
    }
    default: {  // an integer of up to 19 digits
      return WriteRandomDigits(out, rng, rng.Between(1, 19));
    }
  }
}

}  // namespace detail

// A survey-like line "540123.45 5514823.456 1012.345\n": x within a
// kilometre east of 540000 with two decimals, y within a kilometre north of
// 5514700 with three, z between 950 and 1050 with three; single blanks, LF.
inline char* WriteSurveyLine(char* out, Random& rng) noexcept {
  out = detail::WriteScaled(out, 54000000 + rng.Below(100000), 2);
  *out++ = ' ';
  out = detail::WriteScaled(out, 5514700000 + rng.Below(1000000), 3);
  *out++ = ' ';
  out = detail::WriteScaled(out, 950000 + rng.Below(100000), 3);
  *out++ = '\n';
  return out;
}

// A line of the hard mix: three numbers of 15 to 20 significant digits, with
// exponents, signs, ties at the sixth decimal and values around 1e15, parted
// by a blank, ',' or ';', ending in CR LF.
inline char* WriteHardLine(char* out, Random& rng) noexcept {
  static constexpr char kSeparators[] = {' ', ',', ';'};
  for (int field = 0; field < 3; ++field) {
    if (field > 0) *out++ = kSeparators[rng.Below(3)];
    out = detail::WriteHardNumber(out, rng);
  }
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace quarnel::bench
