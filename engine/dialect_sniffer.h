// Decides a file's dialect once, from the lines of its head: how lines are
// cut into fields, how numbers are written, which lines come before the
// data, which columns are x, y and z, and which others are carried. Every
// candidate dialect cuts the sample; the one under which the most lines
// give the same fields, numbers where the data has numbers, wins. Two that
// fit equally well but read other numbers are never chosen between
// silently: a header's names or the user's options settle it, or the file
// is refused with the options that would.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text_dialect.h"

namespace quarnel {

// What the user settled, so that the sniffer need not.
struct ReadingChoices {
  std::optional<FieldSeparator> separator;
  bool decimalComma = false;
  // x, y and z: header names or 1-based column numbers; empty to sniff.
  std::vector<std::string> columns;
  bool xyzOnly = false;  // carry no other column
};

struct SniffedDialect {
  TextDialect dialect;
  // Not empty when the file cannot be read as points: why, in words, with
  // the option that settles it where one does.
  std::string problem;
  // The header names x and y but no z: the points lie at z = 0.
  bool noZ = false;
  // Values not carried, past the most a point carries (kMaxCarriedValues).
  std::size_t droppedValues = 0;
};

// Sniffs the lines of a file's head (without line ends, transcoded to
// UTF-8, a byte-order mark removed; each line followed by a character that
// ends a number, as a line end or NUL does). The encoding and line ends are
// not decided here.
SniffedDialect SniffDialect(std::span<const std::string_view> lines, const ReadingChoices& choices);

// The dialect in a few words, for messages: "fields parted by ';', decimal
// commas".
std::string DescribeDialect(const TextDialect& dialect);

}  // namespace quarnel
