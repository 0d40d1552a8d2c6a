// The exact reference models of the tests behind the fuzz targets' interface.
#include <string_view>

#include "reference.h"
#include "support/exact_model.h"

namespace quarnel::fuzz {

double ReferenceReadNumber(const char* text) {
  return testing::ModelReadNumber(std::string_view(text));
}

std::optional<std::string> ReferenceFormatFixed(Extended v) {
  const ExtendedBits bits = DecodeExtended(v);
  const bool integerBit = (bits.significand >> 63) != 0;
  // The model covers zeros, infinities, NaNs and normal values; encodings
  // with the integer bit clear (unnormals, pseudo-infinities, pseudo-NaNs)
  // have no value of their own, and the engine's answer for them is tested
  // by the unit tests.
  if (bits.exponentField != 0 && !integerBit) return std::nullopt;
  return testing::ModelFormatFixed({bits.negative, bits.exponentField, bits.significand}, '.');
}

}  // namespace quarnel::fuzz
