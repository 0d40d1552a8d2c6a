// The 32-bit and 64-bit binary floating-point values of a number text:
// rounded once, to nearest with ties to even, from the exact decimal the text
// stands for, as a reader that parses the text correctly gets them. A binary
// output holds these, so that it loads into the same arrays as its ASCII twin.
#pragma once

#include "number_text.h"

namespace quarnel {

// Infinities and NaN stay what they are; a finite value beyond the type's
// range becomes an infinity of its sign.
float NearestFloat(const FixedDecimal& d) noexcept;
double NearestDouble(const FixedDecimal& d) noexcept;

// The float or double of the text WriteFixed gives `v`.
template <typename Stored>
Stored NearestOfText(Extended v) noexcept {
  static_assert(sizeof(Stored) == sizeof(float) || sizeof(Stored) == sizeof(double));
  if constexpr (sizeof(Stored) == sizeof(float)) {
    return NearestFloat(FixedTextValue(v));
  } else {
    return NearestDouble(FixedTextValue(v));
  }
}

}  // namespace quarnel
