// What a header line's column names say: which column is x, y or z (the
// names GDAL's XYZ driver, ParaView's Table To Points and surveyors' tables
// use), which columns are colours or normals, and the VTK array name each
// other column gets.
#pragma once

#include <string>
#include <string_view>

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

// The name as a VTK array name: letters, digits, '_', '-' and '.' kept,
// every other byte '_'; empty when nothing is left.
std::string ArrayNameOf(std::string_view name);

}  // namespace quarnel
