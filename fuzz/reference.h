// The slow exact reference of the number reader and of the fixed-point text,
// for the differential targets. A build without it answers nullopt, and the
// targets then check only the properties that need no reference.
#pragma once

#include <optional>
#include <string>

#include "extended.h"

namespace quarnel::fuzz {

// Whether this build has the exact reference.
bool HaveReference() noexcept;

// The value of the number at the start of `text`, exactly as the reader is
// defined to give it.
std::optional<double> ReferenceReadNumber(const char* text);

// The fixed-point text of `v` (decimal point '.').
std::optional<std::string> ReferenceFormatFixed(Extended v);

}  // namespace quarnel::fuzz
