/*
 * Turns blocks of parsed points, stored row by row as doubles, into the separate little-endian
 * columns of a VTK XML output. XmlArraysOf decides which arrays exist and in what order, and
 * filling finds each array by its position alone, so the two must change together. Fill picks the
 * stored type once from the precision; FillValues then passes over the block once per data array.
 * When coordinates are normalised, SetShift must come before Fill, which reads the minima it
 * stores.
 */
#include "xml_point_blocks.h"

#include "extended.h"
#include "little_endian.h"
#include "nearest_binary.h"
#include "number_text.h"
#include "staged_array.h"

namespace quarnel {
namespace {

using vtk::XmlArray;
using vtk::XmlType;

// A value as an output of `Stored` keeps it, `minimum` subtracted when
// shifted (see the file's head).
template <typename Stored>
Stored Kept(double v, bool shifted, double minimum) noexcept {
  // Stored is told apart by size. The float path goes through the six-decimal value, so 0.12345678
  // becomes the float nearest 0.123457, not the one nearest the double.
  if constexpr (sizeof(Stored) == sizeof(double)) {
    return shifted ? DoubleOf(Difference(v, minimum)) : v;
  } else {
    return NearestOfText<float>(shifted ? Difference(v, minimum) : Extended(v));
  }
}

}  // namespace

std::vector<XmlArray> XmlArraysOf(std::span<const CarriedArray> carried, Precision precision) {
  const XmlType real = precision == Precision::Double ? XmlType::Float64 : XmlType::Float32;
  std::vector<XmlArray> arrays;
  arrays.push_back({XmlArray::Role::PointData, "Z_Value", real, 1, false});
  for (const CarriedArray& array : carried) {
    switch (array.kind) {
      case ArrayKind::Scalar:
        arrays.push_back({XmlArray::Role::PointData, array.name, real, 1, false});
        break;
      case ArrayKind::Colour:
        arrays.push_back({XmlArray::Role::PointData, array.name, XmlType::UInt8, 3, false});
        break;
      case ArrayKind::Normal:
        arrays.push_back({XmlArray::Role::PointData, array.name, real, 3, true});
        break;
    }
  }
  arrays.push_back({XmlArray::Role::Points, "Points", real, 3, false});
  // 32-bit indices: an output holds at most 2^31 - 1 points.
  arrays.push_back({XmlArray::Role::Connectivity, "connectivity", XmlType::Int32, 1, false});
  arrays.push_back({XmlArray::Role::Offsets, "offsets", XmlType::Int32, 1, false});
  return arrays;
}

void XmlPointEncoder::Connectivity(std::span<char> out, std::uint64_t first,
                                   std::uint32_t points) noexcept {
  char* p = out.data();
  for (std::uint32_t i = 0; i < points; ++i) {
    // The sum is 64-bit and narrowed afterwards; the cap on points keeps even the largest offset,
    // which equals the point count, within 32 bits.
    p = WriteLittleEndian(p, static_cast<std::int32_t>(first + i));
  }
}

// Where each vertex's one index ends in the connectivity.
void XmlPointEncoder::Offsets(std::span<char> out, std::uint64_t first,
                              std::uint32_t points) noexcept {
  // With first = 5 and 3 points the connectivity is 5, 6, 7 and the offsets are 6, 7, 8.
  Connectivity(out, first + 1, points);
}

void XmlPointEncoder::Fill(const PointBlock& block, std::span<StagedArray* const> arrays) const {
  if (precision_ == Precision::Double) {
    FillValues<double>(block, arrays);
  } else {
    FillValues<float>(block, arrays);
  }
}

template <typename Stored>
void XmlPointEncoder::FillValues(const PointBlock& block,
                                  std::span<StagedArray* const> arrays) const {
  const std::uint32_t n = block.points();
  const double* const values = block.values.data();
  const std::size_t stride = block.stride;
  std::size_t next = 0;

  // Room is asked for in points, not bytes or components, also for the three-component arrays
  // below.
  char* p = arrays[next]->Room(n).data();  // Z_Value
  for (std::uint32_t i = 0; i < n; ++i) {
    p = WriteLittleEndian(p, Kept<Stored>(values[i * stride + 2], false, 0.0));
  }
  ++next;

  // Carried values follow x, y and z in each row. A scalar followed by a colour reads column 3,
  // then columns 4 to 6, so carried_ must list the arrays in the order the rows hold them.
  std::size_t column = 3;
  for (const CarriedArray& array : carried_) {
    const int components = array.components();
    p = arrays[next]->Room(n).data();
    for (std::uint32_t i = 0; i < n; ++i) {
      const double* v = values + i * stride + column;
      for (int k = 0; k < components; ++k) {
        // Colours stay one byte per component in both precisions. The cast drops a fraction and is
        // defined only for values that truncate to 0..255.
        if (array.kind == ArrayKind::Colour) {
          *p++ = static_cast<char>(static_cast<unsigned char>(v[k]));
        } else {
          p = WriteLittleEndian(p, Kept<Stored>(v[k], false, 0.0));
        }
      }
    }
    ++next;
    column += static_cast<std::size_t>(components);
  }

  p = arrays[next]->Room(n).data();  // the points
  for (std::uint32_t i = 0; i < n; ++i) {
    const double* v = values + i * stride;
    // Only x and y are shifted; z stays as read, so it matches Z_Value exactly.
    p = WriteLittleEndian(p, Kept<Stored>(v[0], normalize_, minX_));
    p = WriteLittleEndian(p, Kept<Stored>(v[1], normalize_, minY_));
    p = WriteLittleEndian(p, Kept<Stored>(v[2], false, 0.0));
  }
  ++next;

  Connectivity(arrays[next++]->Room(n), block.first, n);
  Offsets(arrays[next]->Room(n), block.first, n);
}

}  // namespace quarnel
