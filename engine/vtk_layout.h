// The fixed parts of an output file (legacy VTK 2.0 ASCII, unstructured grid
// of vertex cells): everything but the point and scalar lines, which come
// from the staging files. Every line ends with CR LF.
#pragma once

#include <cstdint>
#include <string>

#include "file_io.h"

namespace quarnel::vtk {

// The lines before the first point line: "# vtk DataFile Version 2.0",
// "loop", "ASCII", "DATASET UNSTRUCTURED_GRID" and "POINTS n float". Its
// length changes only with the number of digits of n.
std::string Head(std::uint32_t n);

// From "CELLS n 2n" to "LOOKUP_TABLE default": the n cell lines "1 i", the
// cell types ("1 " n times), the empty line and the point-data header.
// n is at most 2^31 - 1, so 2n fits in 32 bits.
void WriteCellsAndPointDataHeader(io::BufferedWriter& out, std::uint32_t n) noexcept;

}  // namespace quarnel::vtk
