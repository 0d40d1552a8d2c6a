// The fields of a 64-bit-significand extended value as the x87 stores them
// in 80 bits, shared by both implementations of the arithmetic.
#pragma once

#include <cstdint>

namespace quarnel {

struct ExtendedBits {
  bool negative = false;
  std::uint16_t exponentField = 0;  // biased by 16383; 0 and 0x7FFF are special
  std::uint64_t significand = 0;    // bit 63 is the explicit integer bit
};

inline constexpr int kExtendedBias = 16383;
inline constexpr std::uint16_t kExtendedExponentMax = 0x7FFF;

}  // namespace quarnel
