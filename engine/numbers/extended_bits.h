// The fields of a 64-bit-significand extended value as the x87 stores them
// in 80 bits, shared by both implementations of the arithmetic.
#pragma once

#include <cstdint>
#include <cstring>

namespace quarnel {

struct ExtendedBits {
  bool negative = false;
  std::uint16_t exponentField = 0;  // biased by 16383; 0 and 0x7FFF are special
  std::uint64_t significand = 0;    // bit 63 is the explicit integer bit
};

inline constexpr int kExtendedBias = 16383;
inline constexpr std::uint16_t kExtendedExponentMax = 0x7FFF;

// The fields of a long double in the x87 format as it lies in memory, and
// back; meaningful only where long double is that format.
inline ExtendedBits BitsOfX87(long double v) noexcept {
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &v, sizeof raw);
  ExtendedBits bits;
  std::memcpy(&bits.significand, raw, 8);
  std::uint16_t top = 0;
  std::memcpy(&top, raw + 8, 2);
  bits.negative = (top & 0x8000u) != 0;
  bits.exponentField = static_cast<std::uint16_t>(top & 0x7FFFu);
  return bits;
}

inline long double X87OfBits(const ExtendedBits& bits) noexcept {
  unsigned char raw[sizeof(long double)] = {};
  std::memcpy(raw, &bits.significand, 8);
  const auto top =
      static_cast<std::uint16_t>((bits.negative ? 0x8000u : 0u) | (bits.exponentField & 0x7FFFu));
  std::memcpy(raw + 8, &top, 2);
  long double v;
  std::memcpy(&v, raw, sizeof v);
  return v;
}

}  // namespace quarnel
