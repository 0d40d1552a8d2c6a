// Numbers as the bytes of a binary legacy VTK file: big-endian, most
// significant byte first, whatever the machine's own order.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace quarnel {

// Writes the 4 or 8 bytes of `value` at `out` and returns the end.
inline char* WriteBigEndian(char* out, std::uint32_t value) noexcept {
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
  std::memcpy(out, &value, sizeof value);
  return out + sizeof value;
}

inline char* WriteBigEndian(char* out, std::uint64_t value) noexcept {
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  std::memcpy(out, &value, sizeof value);
  return out + sizeof value;
}

inline char* WriteBigEndian(char* out, float value) noexcept {
  return WriteBigEndian(out, std::bit_cast<std::uint32_t>(value));
}

inline char* WriteBigEndian(char* out, double value) noexcept {
  return WriteBigEndian(out, std::bit_cast<std::uint64_t>(value));
}

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

}  // namespace quarnel
