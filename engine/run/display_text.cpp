#include "display_text.h"

#include "readable_text.h"

namespace quarnel {

std::string ForDisplay(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  // A name that is not UTF-8 is shown as Latin-1, as the file dialogs
  // show it.
  const bool utf8 = text::IsValidUtf8(text);
  text::ForEachCharacter(text, utf8, [&](char32_t c, std::string_view bytes) {
    if (!text::IsShownAsItself(c)) {
      text::AppendEscape(shown, c, text::HexDigits::Small);
    } else if (utf8) {
      shown += bytes;
    } else {
      text::AppendUtf8(shown, c);
    }
    return true;
  });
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
