// Cutting a line into fields by a dialect's separator, and reading a field
// as a number: the reading of every file that the plain reading of
// point_fields.h does not fit (other separators, decimal commas, quotes,
// columns in another order).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text_dialect.h"

namespace quarnel {

// Cuts `line` (no line end) into fields parted by `separator` (any but
// Plain): blanks and tabs around a field are no part of it, and neither are
// the double quotes around a quoted one, inside which a separator is text
// (a doubled quote is one quote). A line of nothing but blanks has no field.
void CutFields(std::string_view line, FieldSeparator separator, std::vector<std::string_view>& fields);

enum class ValueKind : unsigned char {
  Number,     // a finite number, the whole field
  NonFinite,  // nan, inf or infinity in any letter case, with or without a sign
  Empty,
  Text,
};

struct FieldValue {
  ValueKind kind;
  double value;  // of a Number; 0 else
};

// Reads a field as the number reader reads a number, to the last bit: the
// whole field must be the number. With `decimalComma`, one ',' between two
// digits stands for the decimal point and a '.' makes the field text. The character after the
// field must be readable and end a number, as every field CutFields gives
// from a line ended by its line end or a NUL is followed by its separator,
// a blank, a quote or that end.
FieldValue ReadFieldValue(std::string_view field, bool decimalComma) noexcept;

}  // namespace quarnel

#include "point_fields.h"

namespace quarnel {

// Reads one data line under `dialect`: x, y and z (0 where the dialect has
// no z) and the carried values, in the order of the dialect's arrays, into
// `carried` (room for dialect.carriedValues()). The verdicts are those of
// the plain reading: a point needs numbers, finite and within the 32-bit
// float range, in every column it uses; a colour takes whole numbers from
// 0 to 255 (else NotColour). `fields` is room for the cut; `line` ends at a NUL or line end.
PointRead ReadDialectPoint(std::string_view line, const TextDialect& dialect,
                           std::vector<std::string_view>& fields, double* carried) noexcept;

}  // namespace quarnel
