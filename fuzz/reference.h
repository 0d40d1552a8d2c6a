// The slow exact reference of the number reader and of the fixed-point text,
// for the differential targets.
#pragma once

#include <optional>
#include <string>

#include "extended.h"

namespace quarnel::fuzz {

// The value of the number at the start of `text`, exactly as the reader is
// defined to give it.
double ReferenceReadNumber(const char* text);

// The fixed-point text of `v` (decimal point '.'); none for the encodings
// that have no value of their own (integer bit clear, exponent field not 0).
std::optional<std::string> ReferenceFormatFixed(Extended v);

}  // namespace quarnel::fuzz
