// Text from files and names made fit to show on a terminal or in the
// window: characters as themselves where they can do no harm, escapes for
// the rest. Text that is not valid UTF-8 is taken as Latin-1, as the
// spreadsheets and older tools of Western Europe write it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel::text {

// The character of well-formed UTF-8 at the start of `text` and its
// length in bytes; length 0 where the bytes are no such character (a stray
// continuation byte, a cut or overlong sequence, a surrogate).
struct DecodedCharacter {
  char32_t code = 0;
  std::size_t length = 0;
};
DecodedCharacter DecodeUtf8(std::string_view text) noexcept;

// Whether `text` is UTF-8 throughout (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text) noexcept;

// Whether a character may reach a terminal as itself: no control (C0, DEL,
// C1), no line or paragraph separator, no bidirectional control that could
// reorder what follows it, no byte-order mark.
bool IsShownAsItself(char32_t c) noexcept;

// Appends `c` as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// Appends `c` as an escape: \t, \r, \n; \xHH below 0x100; \uHHHH above;
// hexadecimal digits in capitals or small letters.
enum class HexDigits : bool { Capital, Small };
void AppendEscape(std::string& out, char32_t c, HexDigits digits);

// Calls `take(c, bytes)` for each character of `text`: decoded from UTF-8
// when `utf8`, else each byte a Latin-1 character. Stops early when `take`
// returns false.
template <typename Take>
void ForEachCharacter(std::string_view text, bool utf8, Take&& take);

// The length of the UTF-8 sequence its first byte starts (of valid text).
inline std::size_t Utf8Length(unsigned char lead) noexcept {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

template <typename Take>
void ForEachCharacter(std::string_view text, bool utf8, Take&& take) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = utf8 ? Utf8Length(lead) : 1;
    char32_t c = n == 1 ? lead : lead & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    if (!take(c, text.substr(i, n))) return;
    i += n;
  }
}

}  // namespace quarnel::text
