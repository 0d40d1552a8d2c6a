// The fixed parts of an output file (legacy VTK 2.0, unstructured grid of
// vertex cells): everything but the points and the scalars, which come from
// the formatter. Every text line ends with CR LF. In a binary output each
// block of numbers follows the line that announces it, and a LF follows
// each block, as VTK's own writer ends them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "file_io.h"
#include "minima_shift.h"
#include "output_format.h"
#include "text_dialect.h"

namespace quarnel::vtk {

class Layout {
 public:
  explicit Layout(OutputFormat format = {}) noexcept : format_(format) {}

  // A normalised output names the minima it subtracted in its head.
  void SetShift(const std::optional<Shift>& shift) noexcept { shift_ = shift; }

  // The lines before the first point: "# vtk DataFile Version 2.0", "loop",
  // "ASCII" (or "BINARY"), "DATASET UNSTRUCTURED_GRID", the shift as the
  // dataset's field data where there is one, and "POINTS n float" (or
  // "double"). Its length changes only with the number of digits of n.
  [[nodiscard]] std::string Head(std::uint32_t n) const;

  // From the end of the points to "LOOKUP_TABLE default": "CELLS n 2n", the
  // cells (n lines "1 i", or n pairs of big-endian 32-bit integers 1, i),
  // "CELL_TYPES n", the cell types (n lines "1 ", or n integers 1), a line
  // end (the empty line of the ASCII layout), "POINT_DATA n" and the
  // scalars' header. n is at most 2^31 - 1, so 2n fits in 32 bits.
  void WriteCellsAndPointDataHeader(io::BufferedWriter& out, std::uint32_t n) const noexcept;

  // What follows the scalars, and each array after them: nothing in ASCII,
  // the LF that closes their block in binary.
  [[nodiscard]] std::string_view Tail() const noexcept;

  // The lines that announce an array of the point data: "SCALARS name
  // float 1" (or double) and "LOOKUP_TABLE default", "SCALARS RGB
  // unsigned_char 3" and its table, or "NORMALS Normals float".
  [[nodiscard]] std::string ArrayHead(const CarriedArray& array) const;

 private:
  [[nodiscard]] std::string_view TypeName() const noexcept;  // "float" or "double"
  [[nodiscard]] std::string ShiftFieldData() const;
  OutputFormat format_;
  std::optional<Shift> shift_;
};

}  // namespace quarnel::vtk
