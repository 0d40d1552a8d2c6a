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
// whole field must be the number. With `decimalComma`, one ',' stands for
// the decimal point and a '.' makes the field text.
FieldValue ReadFieldValue(std::string_view field, bool decimalComma) noexcept;

}  // namespace quarnel
