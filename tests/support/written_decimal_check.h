// Number texts spelled from their written digits, held against the exact
// rounding steps: shared by the test suite and the long soak in bench/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/number_samples.h"

namespace quarnel::testing {

// A random number text of the kinds a point file holds and the spelled
// texts must get right: 1 to 17 significant digits, leading zeros, the
// point anywhere (or none, or at an end), a sign, now and then an exponent;
// many of them just below or at a power of ten, or with 15 digits.
std::string RandomNumberText(Rng& rng);

// What checking one text found: whether its written decimal was held, and
// a description when the spelled text differs from the exact one.
struct SpelledCheck {
  bool held = false;
  std::optional<std::string> mismatch;
};
SpelledCheck CheckSpelledText(const std::string& text);

// `count` seeded texts: how many were held, or the first mismatch.
struct SpelledRun {
  std::uint64_t held = 0;
  std::optional<std::string> mismatch;
};
SpelledRun CheckSpelledTexts(std::uint64_t seed, std::uint64_t count);

}  // namespace quarnel::testing
