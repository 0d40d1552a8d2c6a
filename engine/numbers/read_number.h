// The decimal number reader of point lines.
#pragma once

#include "written_decimal.h"

namespace quarnel {

// The value of the decimal number at the start of `text` (after white space),
// or zero when no number starts there; see read_number.cpp for the syntax and
// the rounding. Never fails: text that is no number reads as a signed zero,
// numbers out of range as infinity or zero.
double ReadNumber(const char* text) noexcept;

// The white space that ReadNumber skips before a number: tab, LF, VT, FF,
// CR and blank.
constexpr bool IsNumberWhiteSpace(unsigned char c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// ReadNumber, also telling where reading stopped: `end` is just past the
// characters taken (white space, sign, number), or the text itself when no
// number starts there. The characters of a sign and a number are never
// separators, so a line's separators after the number can be looked for
// from `end` on when the text does not start with white space. Small enough
// to come back in registers.
struct NumberScan {
  double value;
  const char* end;
};
NumberScan ScanNumber(const char* text) noexcept;

// ScanNumber, also giving the number as written where the fixed text of its
// value is that number (written_decimal.h): for an output that spells it.
struct DecimalScan {
  double value;
  const char* end;
  WrittenDecimal written;
};
DecimalScan ScanDecimal(const char* text) noexcept;

}  // namespace quarnel
