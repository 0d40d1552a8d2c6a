// What a header line's column names say: which column is x, y or z (the
// names GDAL's XYZ driver, ParaView's Table To Points and surveyors' tables
// use), which columns are colours or normals, and the VTK array name each
// other column gets.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text_dialect.h"

namespace quarnel {

enum class ColumnRole : unsigned char {
  None,
  X, Y, Z,
  Red, Green, Blue,
  NormalX, NormalY, NormalZ,
  ZValue,  // our own Z_Value, as ParaView saves it: z again
};

// The role a column's name gives it, letter case, quotes, a leading "//"
// and a unit in brackets or parentheses aside ("Easting (m)", "X [m]").
ColumnRole RoleOfName(std::string_view name);

// 0, 1 or 2 for the columns ParaView's "Save Data" names its points'
// coordinates by ("Points:0", "Points:1", "Points:2"); -1 for any other.
int ParaViewPointAxis(std::string_view name);

// The name as a VTK array name: letters, digits, '_', '-' and '.' kept,
// every other byte '_'; empty when nothing is left.
std::string ArrayNameOf(std::string_view name);

// The most values a point carries besides x, y and z.
inline constexpr std::size_t kMaxCarriedValues = 64;

// A column that may be carried: where its values are, and its name (empty
// when the file names none).
struct CandidateColumn {
  int column;
  std::string_view name;
};

struct CarriedGrouping {
  std::vector<CarriedArray> arrays;
  std::size_t dropped = 0;  // values left out past kMaxCarriedValues
};

// Groups the columns a file carries into arrays, in column order: the
// columns named r, g, b (or `colourByPlace` when the names give none) as one
// colour array "RGB" when `holdsColours` says their values are colours, the
// ones named nx, ny, nz as "Normals", each other its own scalar named after
// its name, else `unnamedPrefix` and its 1-based column. A column named
// Z_Value is z again and is not carried; names are made unique; past
// kMaxCarriedValues values, columns are left out and counted.
CarriedGrouping GroupCarriedColumns(std::span<const CandidateColumn> columns,
                                    std::array<int, 3> colourByPlace,
                                    const std::function<bool(const std::array<int, 3>&)>& holdsColours,
                                    std::string_view unnamedPrefix);

}  // namespace quarnel
