// The integer extended arithmetic held against the x87's long double, bit for
// bit, on seeded random operands shaped to reach every rounding case: the
// whole range with subnormals, zeros, infinities and NaNs; results that
// overflow or fall below the normal range; exact ties; the 2^63 boundary of
// rounding to an integer. Only where long double is the x87 format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::testing {

// One operation with its operand shapes. `Check` runs `count` seeded cases
// and returns a description of the first disagreement, if any.
struct SoftOperation {
  const char* name;
  std::optional<std::string> (*check)(std::uint64_t seed, std::uint64_t count);
};

const std::vector<SoftOperation>& SoftOperations();

}  // namespace quarnel::testing
