// Letter case of ASCII text, the same in every locale: the words of a point
// file (nan, INF) and of its name (.GZ). Names on case-blind file systems
// fold every letter (case_folding.h).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace quarnel {

constexpr char AsciiLower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

}  // namespace quarnel
