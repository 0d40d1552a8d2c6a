// Numbers as the bytes of an XML output declared "LittleEndian": least
// significant byte first, whatever the machine's own order.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace quarnel {

// Writes the bytes of `value` (an integer or a float or double) at `out`
// and returns the end.
template <typename T>
  requires std::is_arithmetic_v<T>
inline char* WriteLittleEndian(char* out, T value) noexcept {
  if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
    using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                                    std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>;
    Bits bits = std::bit_cast<Bits>(value);
    if constexpr (sizeof(T) == 8) bits = __builtin_bswap64(bits);
    if constexpr (sizeof(T) == 4) bits = __builtin_bswap32(bits);
    if constexpr (sizeof(T) == 2) bits = __builtin_bswap16(bits);
    std::memcpy(out, &bits, sizeof bits);
  } else {
    std::memcpy(out, &value, sizeof value);
  }
  return out + sizeof(T);
}

}  // namespace quarnel
