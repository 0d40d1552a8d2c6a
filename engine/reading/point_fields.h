// The default reading of a point line: the line is cut into fields, and it
// is a point only when its first three fields are numbers a VTK file can
// hold. Every other line is skipped, with the reason why.
//
// Fields are parted by a run of blanks and tabs, or by one comma or
// semicolon with any blanks and tabs around it; blanks, tabs and CRs at the
// start and end of the line part nothing. A field is a number when the
// number reader takes all of it (digits, point, exponent as ReadNumber reads
// them, with the same value to the last bit), or when it is nan, inf or
// infinity in any letter case, with or without a sign. Fields after the
// third are not looked at.
#pragma once

#include <array>
#include <cstddef>

#include "written_decimal.h"

namespace quarnel {

// Which rules cut a line into the values of a point.
enum class FieldRules : unsigned char {
  // The fields as above: lines that are no point are skipped.
  Default,
  // Every line is a point: x from the start of the line, y and z from just
  // after the first and the second separator (blank, ',' or ';'); a missing
  // value keeps the one an earlier line of the run gave (ParsePointLine).
  Literal,
};

// What a line is under the default rules, the points first.
enum class LineVerdict : unsigned char {
  Point,
  // A point whose separators are of more than one kind ("1 2 3,5",
  // "1,5 2,5 3,5"): decimal commas, likely.
  PointMixedSeparators,
  // Skipped lines:
  Empty,          // nothing but blanks, tabs and CRs
  Text,           // one of the first three fields is not a number (a header)
  FewerValues,    // fewer than three fields, or an empty one among them
  NotFinite,      // NaN or infinity among the three values (nodata)
  BeyondFloat,    // a finite value beyond the 32-bit float range (its values given)
  NotColour,      // a colour that is no whole number from 0 to 255 (carried arrays)
};

constexpr bool IsPoint(LineVerdict verdict) noexcept {
  return verdict <= LineVerdict::PointMixedSeparators;
}

struct PointRead {
  LineVerdict verdict;
  double x, y, z;  // the three values of a point or of BeyondFloat; undefined otherwise
  // x, y and z as written, where the usual line of ReadPointFields had
  // them so that their fixed texts are the written numbers; else none.
  std::array<WrittenDecimal, 3> written{};
};

// Reads one line of `length` characters; the character at line[length]
// must be readable (the line's NUL or its line end). A UTF-8 byte-order
// mark before the first field is passed over.
PointRead ReadPointFields(const char* line, std::size_t length) noexcept;

// The same verdict, x and y, where z is only checked to be a number that
// fits, not always read (its value is unspecified): for the minimum search.
PointRead ReadPointXYFields(const char* line, std::size_t length) noexcept;

}  // namespace quarnel
