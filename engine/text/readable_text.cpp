/*
 * Decodes UTF-8 strictly and writes characters out again, as UTF-8 or as visible escapes.
 * IsValidUtf8 steps through the text with DecodeUtf8, whose length 0 means refusal. Its answer
 * decides how ForEachCharacter may be called, because that loop trusts the lead bytes and checks
 * nothing itself.
 */
#include "readable_text.h"

#include "utf16_text.h"

namespace quarnel::text {

DecodedCharacter DecodeUtf8(std::string_view text) noexcept {
  if (text.empty()) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1};
  std::size_t n;
  char32_t least;  // the smallest character of that length: no overlong forms
  // 0xC0 and 0xC1 could start only overlong forms, and 0xF5 upwards no character up to U+10FFFF,
  // so they are refused with the stray continuation bytes.
  if (lead >= 0xC2 && lead < 0xE0) {
    n = 2;
    least = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    n = 3;
    least = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    n = 4;
    least = 0x10000;
  } else {
    return {};
  }
  if (text.size() < n) return {};
  // The mask keeps the lead byte's own bits. For E2 82 AC, n is 3 and the mask 0x0F, so c goes
  // from 0x2 to 0x82 to 0x20AC.
  char32_t c = lead & (0x7Fu >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0u) != 0x80u) return {};
    c = (c << 6) | (next & 0x3Fu);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return {c, n};
}

bool IsValidUtf8(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = DecodeUtf8(text.substr(i)).length;
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool IsShownAsItself(char32_t c) noexcept {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;  // C0, DEL, C1
  if (c == 0x2028 || c == 0x2029 || c == 0xFEFF) return false;
  if (c == 0x061C || c == 0x200E || c == 0x200F) return false;  // direction marks
  if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return false;
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, PutUtf8(bytes, c));
}

void AppendEscape(std::string& out, char32_t c, HexDigits hexDigits) {
  const char* const kHex =
      hexDigits == HexDigits::Capital ? "0123456789ABCDEF" : "0123456789abcdef";
  switch (c) {
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    default: break;
  }
  const int digits = c < 0x100 ? 2 : c < 0x10000 ? 4 : 6;
  out += c < 0x100 ? "\\x" : "\\u";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
}

}  // namespace quarnel::text
