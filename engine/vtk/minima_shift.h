// The x and y subtracted from every point of a normalising run. Outputs
// keep them as field data, an array "MinimaSubtracted" of one tuple of two
// doubles, so that a reader (or a Transform in ParaView) can add them back.
#pragma once

#include <string_view>

namespace quarnel::vtk {

struct Shift {
  double x;
  double y;
};

inline constexpr std::string_view kShiftArrayName = "MinimaSubtracted";

}  // namespace quarnel::vtk
