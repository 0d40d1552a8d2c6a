/*
 * Turns UTF-16 bytes into UTF-8 chunk by chunk, pairing surrogates and writing each character
 * through PutUtf8. No state is kept between calls, so the caller must put the bytes beyond
 * `consumed` at the front of the next chunk.
 */
#include "utf16_text.h"

#include <cstdint>

namespace quarnel {

// Surrogates and values above 0x10FFFF are not refused here; callers must keep them out.
char* PutUtf8(char* out, std::uint32_t c) noexcept {
  const auto put = [&out](std::uint32_t byte) { *out++ = static_cast<char>(byte); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

}  // namespace

std::size_t TranscodeUtf16(std::span<const char> raw, bool bigEndian, bool last, char* out,
                           std::size_t& consumed) noexcept {
  char* const start = out;
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(raw[i]);
    const auto b = static_cast<unsigned char>(raw[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  std::size_t i = 0;
  while (i + 2 <= raw.size()) {
    const std::uint32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00) {
      if (i + 4 > raw.size()) {
        if (!last) break;  // its pair may come with the next bytes
        out = PutUtf8(out, kReplacement);
        i += 2;
        continue;
      }
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        out = PutUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 4;
      } else {
        out = PutUtf8(out, kReplacement);
        // Steps over the high surrogate alone, so that the unit after it is still read as a
        // character of its own.
        i += 2;
      }
      continue;
    }
    out = PutUtf8(out, u >= 0xDC00 && u < 0xE000 ? kReplacement : u);
    i += 2;
  }
  // On the last call a cut pair has been replaced above, so only one odd byte can remain.
  if (last && i < raw.size()) {
    out = PutUtf8(out, kReplacement);
    i = raw.size();
  }
  consumed = i;
  return static_cast<std::size_t>(out - start);
}

}  // namespace quarnel
