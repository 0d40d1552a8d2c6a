// How an output holds its numbers: as text or as binary, and whether its
// points and scalars are declared float or double. The default is the ASCII
// float layout the window writes.
#pragma once

#include <cstdint>

namespace quarnel {

enum class Encoding : std::uint8_t {
  Ascii,   // number texts, one point or scalar a line
  Binary,  // big-endian binary blocks ("BINARY" on the third line)
};

enum class Precision : std::uint8_t {
  Float,   // "float": VTK keeps 32-bit floats
  Double,  // "double": VTK keeps 64-bit doubles
};

struct OutputFormat {
  Encoding encoding = Encoding::Ascii;
  Precision precision = Precision::Float;
};

}  // namespace quarnel
