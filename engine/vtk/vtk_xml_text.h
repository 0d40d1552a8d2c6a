// The XML text of the outputs in VTK's XML formats: the head of a .vtp
// file (everything before its appended data, where each array's offset is
// told), its end, the .pvtp file that names the pieces of one output, and
// the .vtm index of a run. Lines end with LF, as VTK writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "minima_shift.h"
#include "output_format.h"

namespace quarnel::vtk {

enum class XmlType : std::uint8_t { UInt8, Int32, Float32, Float64 };

[[nodiscard]] std::size_t BytesOf(XmlType type) noexcept;

// One array of a PolyData piece, in the order the appended data holds them.
struct XmlArray {
  enum class Role : std::uint8_t { PointData, Points, Connectivity, Offsets };
  Role role = Role::PointData;
  std::string name;
  XmlType type = XmlType::Float32;
  int components = 1;
  bool normals = false;  // the point data's normals
  [[nodiscard]] std::size_t pointBytes() const noexcept {
    return BytesOf(type) * static_cast<std::size_t>(components);
  }
};

// `text` with &, <, > and " written as entities, fit for an attribute.
std::string XmlEscaped(std::string_view text);

// The head of a .vtp file of `points` vertices: the arrays declared with
// the offsets their appended sizes (`appendedBytes`, one per array) give,
// up to and including the "_" that starts the appended data.
std::string PolyDataHead(std::uint64_t points, std::span<const XmlArray> arrays,
                         std::span<const std::uint64_t> appendedBytes, Compression compression,
                         const std::optional<Shift>& shift);

// What follows the appended data.
std::string_view PolyDataEnd() noexcept;

// A .pvtp file: the arrays as its pieces declare them, and the pieces by
// their paths relative to it.
std::string ParallelPolyData(std::span<const XmlArray> arrays, std::span<const std::string> pieces);

// A .vtm index naming each dataset: its name and its file relative to the
// index, or the files of its pieces (a multipiece dataset, whose pieces a
// parallel reader shares out).
struct IndexEntry {
  std::string name;
  std::vector<std::string> files;
  bool pieces = false;
};
std::string MultiBlockIndex(std::span<const IndexEntry> entries, const std::optional<Shift>& shift);

}  // namespace quarnel::vtk
