/*
 * Converts UTF-8 to the UTF-16 that window calls take, reading bytes that are not valid UTF-8 one
 * by one as Latin-1, separately for each line of a message.
 */
#include "text.h"

#include <windows.h>

#include "message_lines.h"

namespace {

std::wstring Latin1(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  // Going through unsigned char keeps high bytes positive: where char is signed, 0xE9 would
  // otherwise widen to 0xFFE9 instead of 0x00E9.
  for (const char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return wide;
}

}  // namespace

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return Latin1(text);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

std::wstring WideMessage(std::string_view message) {
  const std::vector<std::string_view> lines = MessageLines(message);
  std::wstring wide;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) wide += L"\r\n";
    wide += Wide(lines[i]);
  }
  return wide;
}
