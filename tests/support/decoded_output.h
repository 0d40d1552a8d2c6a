// An output file read back whole, in either encoding, the way VTK's legacy
// reader takes it apart: every fixed line and every cell checked, each block
// of numbers the length its count gives, and the numbers as a reader keeps
// them (a text rounded once to the declared type, correctly).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "output_format.h"

namespace quarnel::testing {

struct DecodedOutput {
  std::string fault;  // empty when well formed
  OutputFormat format;
  std::uint32_t points = 0;
  std::vector<double> coordinates;  // x, y, z of each point, a float widened exactly
  std::vector<double> scalars;      // each the z of its point
  // The minima a normalised output names as its field data.
  std::optional<std::pair<double, double>> shift;
};

DecodedOutput Decode(const std::string& output);

// Whether two values are the same number: equal with the same sign, or both
// NaN.
bool SameNumber(double a, double b);

}  // namespace quarnel::testing
