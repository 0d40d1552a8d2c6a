// The values of a block of points as the arrays of an XML output hold them,
// little-endian: the same values as the legacy output of the same
// precision, so that both load into the same arrays. A float holds the
// value of the 6-decimal text the ASCII output writes; a double the double
// itself (a normalised difference rounded to a double once).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "output_format.h"
#include "text_dialect.h"
#include "vtk_xml_text.h"

namespace quarnel {

class StagedArray;

// The points of one block as read: x, y, z and the carried values of
// each point, `stride` doubles a point.
struct PointBlock {
  std::vector<double> values;
  std::size_t stride = 3;
  std::uint64_t first = 0;  // the index of its first point in the output
  [[nodiscard]] std::uint32_t points() const noexcept {
    return static_cast<std::uint32_t>(values.size() / stride);
  }
};

// The arrays of an output of `precision` whose points carry `carried`, in
// the order they are staged and written: Z_Value, the carried arrays, the
// points, the vertices' connectivity and offsets.
std::vector<vtk::XmlArray> XmlArraysOf(std::span<const CarriedArray> carried, Precision precision);

class XmlPointEncoder {
 public:
  XmlPointEncoder(Precision precision, std::vector<CarriedArray> carried)
      : precision_(precision), carried_(std::move(carried)) {}

  void SetShift(bool normalize, double minX, double minY) noexcept {
    normalize_ = normalize;
    minX_ = minX;
    minY_ = minY;
  }

  // Fills the room of one block of each staged array (in XmlArraysOf's
  // order) with the values of `block`; each is then staged on its own.
  void Fill(const PointBlock& block, std::span<StagedArray* const> arrays) const;

  // The raw connectivity and offsets of `points` vertices whose first has
  // the index `first`.
  static void Connectivity(std::span<char> out, std::uint64_t first, std::uint32_t points) noexcept;
  static void Offsets(std::span<char> out, std::uint64_t first, std::uint32_t points) noexcept;

 private:
  template <typename Stored>
  void FillValues(const PointBlock& block, std::span<StagedArray* const> arrays) const;

  Precision precision_;
  std::vector<CarriedArray> carried_;
  bool normalize_ = false;
  double minX_ = 0.0;
  double minY_ = 0.0;
};

}  // namespace quarnel
