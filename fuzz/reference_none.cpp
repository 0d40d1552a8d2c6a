// No exact reference in this build: the differential targets fall back to
// the properties they can check on their own.
#include "reference.h"

namespace quarnel::fuzz {

bool HaveReference() noexcept { return false; }
std::optional<double> ReferenceReadNumber(const char*) { return std::nullopt; }
std::optional<std::string> ReferenceFormatFixed(Extended) { return std::nullopt; }

}  // namespace quarnel::fuzz
