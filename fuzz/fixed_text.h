// The shape every fixed-point number text must have, checked without
// knowing the value: "INF", "-INF", "NAN"; the fixed layout (an optional
// '-', integer digits without leading zeros, '.', exactly 6 decimals, at most
// 15 significant digits, never a signed zero); or the scientific layout
// (an optional '-', one digit 1-9, optionally '.' and up to 14 digits not
// ending in 0, 'E', an exponent of 15 or more without sign or leading zeros).
#pragma once

#include <string>
#include <string_view>

namespace quarnel::fuzz {

// What is wrong with `text`, or an empty string when it is well formed.
std::string FixedTextFault(std::string_view text, char separator = '.');

}  // namespace quarnel::fuzz
