// The literal reading of a point line, where every line is a point, and the
// point values it sets.
#pragma once

namespace quarnel {

// The coordinates of the last point line read. Positive zero at the start
// of a run; only ParsePointLine assigns them, so a value that a line leaves
// unset keeps what an earlier line of the run set, in this file or an
// earlier one.
struct PointValues {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// How the fields of a line met the values, for warnings about the input.
// The values are set the same way whatever the shape is.
enum class PointLineShape : unsigned char {
  // Three fields, each with a number of its own, parted by one kind of
  // separator.
  ThreeNumbers,
  // A field is missing (no separator, as with tab-parted columns), holds no
  // number (text, an empty line), or its number was read from beyond the
  // next separator (doubled blanks, ", ", a blank before x).
  FewerNumbers,
  // Three numbers, but the two separators differ ("1,5 2,5 3,5": decimal
  // commas).
  MixedSeparators,
};

// Sets the point values from one NUL-terminated line: x from the start of
// the line; y from just after the line's first separator (blank, ',' or ';');
// z from just after the next separator after that one. Fields are found by
// separator positions only; a missing field leaves its value unchanged.
// Returns how the fields met the values.
PointLineShape ParsePointLine(const char* line, PointValues& point) noexcept;

// What ParsePointLine reads of a line, without touching the point values:
// x; y when the line has a separator; where the z field starts (just past
// the next separator) or nullptr when there is none. z itself is not read.
struct LiteralXY {
  double x;
  double y;
  bool hasY;
  const char* z;
};
LiteralXY ReadPointXY(const char* line) noexcept;

}  // namespace quarnel
