// The values of the arrays a point carries besides Z_Value (intensity,
// colours, normals, named columns), as text or binary; vtk_layout.h writes
// the lines that announce each array. Each array's values wait in a
// staging file of their own until the output's point data is written.
#pragma once

#include "file_io.h"
#include "output_format.h"
#include "text_dialect.h"

namespace quarnel {

// Writes one point's values of `array` (array.components() of them at
// `values`): a text line ("0.250000", "255 0 10", "0.000000 0.000000
// 1.000000") or big-endian numbers (a colour as three unsigned chars),
// each the value of the text the ASCII output holds, as for the points.
void WriteCarriedValues(io::BufferedWriter& out, const CarriedArray& array, const double* values,
                        OutputFormat format) noexcept;

}  // namespace quarnel
