// UTF-16 text (as Windows Notepad saves "Unicode") transcoded to UTF-8 as
// it is read, so that the rest of the reading sees bytes as in any file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quarnel {

// Writes the UTF-8 of character `c` (at most 4 bytes) and returns the end.
char* PutUtf8(char* out, std::uint32_t c) noexcept;

// Transcodes the whole code units of `raw` into `out`, which has room for
// 3 bytes per 2 bytes of `raw` (a surrogate pair, 4 bytes, takes 4 bytes of
// UTF-8). Returns the bytes written; `consumed` tells how many bytes of
// `raw` were used: an odd last byte, or a high surrogate whose pair has not
// come yet, waits for the next call unless `last`. An unpaired surrogate or
// a lone last byte becomes U+FFFD.
std::size_t TranscodeUtf16(std::span<const char> raw, bool bigEndian, bool last, char* out,
                           std::size_t& consumed) noexcept;

}  // namespace quarnel
