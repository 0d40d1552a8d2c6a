// The decimal number reader of point lines.
#pragma once

namespace quarnel {

// The value of the decimal number at the start of `text` (after white space),
// or zero when no number starts there; see read_number.cpp for the syntax and
// the rounding. Never fails: text that is no number reads as a signed zero,
// numbers out of range as infinity or zero.
double ReadNumber(const char* text) noexcept;

}  // namespace quarnel
