/*
 * Builds one-line messages by escaping control bytes one at a time and joining the escaped path
 * and text.
 */
#include "display_text.h"

namespace quarnel {

std::string ForDisplay(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would otherwise be negative and fail the 0x20
    // comparison.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      shown += "\\x";
      // High nibble first: 0x1b gives kHex[1] and kHex[11], so "\x1b".
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    }
  }
  return shown;
}

std::string DisplayLine(const ConversionProblem& problem) {
  return ForDisplay(problem.path) + ": " + ForDisplay(problem.message);
}

std::string DisplayLine(const InputWarning& warning) {
  // The text quotes its line excerpt escaped already.
  return ForDisplay(warning.path) + ": warning: " + WarningText(warning);
}

}  // namespace quarnel
