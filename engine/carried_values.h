// The arrays a point carries besides Z_Value (intensity, colours, normals,
// named columns): each array's lines in the output, as text or binary, and
// the lines that announce it. Each array's values wait in a staging file of
// their own until the output's point data is written.
#pragma once

#include <string>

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

// The lines that announce an array in the point data: "SCALARS name float
// 1" and "LOOKUP_TABLE default", "SCALARS RGB unsigned_char 3" and its
// table, or "NORMALS Normals float".
std::string CarriedArrayHead(const CarriedArray& array, OutputFormat format);

}  // namespace quarnel
