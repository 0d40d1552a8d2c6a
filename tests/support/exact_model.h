// Slow reference models of the number reader and of the fixed-point number
// text, in exact integer arithmetic that rounds only where the engine's
// extended arithmetic is defined to round. The differential tests hold the
// engine against them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel::testing {

// The value of the decimal number at the start of `text` (syntax and value
// rules in model_read_number.cpp).
double ModelReadNumber(std::string_view text);

// The fields of an 80-bit extended value; `significand` carries the explicit
// integer bit (bit 63).
struct ExtendedFields {
  bool negative = false;
  std::uint16_t exponentField = 0;  // biased by 16383
  std::uint64_t significand = 0;
};

// The fields of the extended value equal to `d` (every double is one).
ExtendedFields FieldsOfDouble(double d);

// The fixed-point text of the extended value with these fields (steps in
// model_format_fixed.cpp). Defined for zeros, infinities, NaNs and normal
// values (integer bit set).
std::string ModelFormatFixed(const ExtendedFields& v, char separator);

}  // namespace quarnel::testing
