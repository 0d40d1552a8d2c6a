/*
 * Checks that a number formatted from its written digits reads the same as one formatted from its
 * scanned value. Random texts are built from a seeded generator, each is scanned once and written
 * both ways, and a run ends at its first mismatch. The order of draws decides the texts, so adding
 * or moving a draw changes what a seed produces.
 */
#include "support/written_decimal_check.h"

#include "number_text.h"
#include "read_number.h"

namespace quarnel::testing {
namespace {

// Both ends are included, and hi must not be below lo: at lo - 1 the divisor would be zero.
int Uniform(Rng& rng, int lo, int hi) {
  return lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
}

}  // namespace

std::string RandomNumberText(Rng& rng) {
  std::string text;
  switch (rng() % 4) {
    case 0: text += '-'; break;
    case 1: if (rng() % 4 == 0) text += '+'; break;
    default: break;
  }
  const int digits = Uniform(rng, 1, 17);
  std::string body;
  switch (rng() % 4) {
    case 0:  // nines, just below a power of ten, or a one and zeros: a power
      body.assign(static_cast<std::size_t>(digits), rng() % 2 == 0 ? '9' : '0');
      if (body[0] == '0') body[0] = '1';
      // Turns 9999 into, say, 9993, or 1000 into 1007.
      if (rng() % 2 == 0) body.back() = static_cast<char>('0' + rng() % 10);
      break;
    case 1:  // 15 digits, where the last one kept is the last one written
      body.resize(15);
      for (char& c : body) c = static_cast<char>('0' + rng() % 10);
      break;
    default:
      body.resize(static_cast<std::size_t>(digits));
      for (char& c : body) c = static_cast<char>('0' + rng() % 10);
      break;
  }
  if (rng() % 8 == 0) body.insert(0, static_cast<std::size_t>(Uniform(rng, 1, 3)), '0');
  // The point: none, or before, among or after the digits, with up to six
  // zeros in front.
  const int point = Uniform(rng, -1, static_cast<int>(body.size()));
  if (point >= 0) {
    body.insert(static_cast<std::size_t>(point), 1, '.');
    if (point == 0 && rng() % 2 == 0) {
      // Zeros go in behind the point: .25 with three of them becomes .00025, then perhaps 0.00025.
      body.insert(1, static_cast<std::size_t>(Uniform(rng, 1, 6)), '0');
      if (rng() % 2 == 0) body.insert(0, 1, '0');
    }
  }
  text += body;
  if (rng() % 6 == 0) {
    text += rng() % 2 == 0 ? 'e' : 'E';
    const int exponent = Uniform(rng, -9, 16);
    if (exponent >= 0 && rng() % 2 == 0) text += '+';
    text += std::to_string(exponent);
  }
  return text;
}

SpelledCheck CheckSpelledText(const std::string& text) {
  const DecimalScan scan = ScanDecimal(text.c_str());
  SpelledCheck check{scan.written.held(), std::nullopt};
  // Without a held decimal there is nothing to compare, so this is not a mismatch.
  if (!check.held) return check;
  char spelled[kMaxFixedTextLength];
  char exact[kMaxFixedTextLength];
  // WriteFixed fills the buffer and returns the length before the string's constructor copies from
  // it.
  const std::string a(spelled, WriteFixed(spelled, scan.written));
  const std::string b(exact, WriteFixed(exact, Extended(scan.value)));
  if (a != b) check.mismatch = "\"" + text + "\": spelled " + a + ", exact " + b;
  return check;
}

SpelledRun CheckSpelledTexts(std::uint64_t seed, std::uint64_t count) {
  Rng rng(seed);
  SpelledRun run;
  for (std::uint64_t i = 0; i < count; ++i) {
    const SpelledCheck check = CheckSpelledText(RandomNumberText(rng));
    if (check.mismatch) {
      // The held count then covers just the texts before this one.
      run.mismatch = check.mismatch;
      return run;
    }
    run.held += check.held ? 1 : 0;
  }
  return run;
}

}  // namespace quarnel::testing
