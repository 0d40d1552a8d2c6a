/*
 * Cuts a text line into fields and reads a point and its carried values from the columns a dialect
 * names. ReadDialectPoint has CutFields split the line, passes the fields it needs to
 * ReadFieldValue, and sums up what it met in one verdict. The fields are views into the line, so
 * they hold only while its text does, and the caller's vector is refilled for each line.
 */
#include "dialect_fields.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "ascii_case.h"
#include "read_number.h"
#include "text_limits.h"

namespace quarnel {
namespace {

// The carriage return counts as a blank, so a CR LF line end adds nothing to the last field.
constexpr bool IsBlankOrTab(char c) noexcept { return c == ' ' || c == '\t' || c == '\r'; }

char MarkOf(FieldSeparator separator) noexcept {
  switch (separator) {
    case FieldSeparator::Comma:
      return ',';
    case FieldSeparator::Semicolon:
      return ';';
    case FieldSeparator::Tab:
      return '\t';
    case FieldSeparator::Bar:
      return '|';
    // Both give the blank, which CutFields and TakeField treat as a run of blanks and tabs rather
    // than as a single mark.
    case FieldSeparator::Plain:
    case FieldSeparator::Blanks:
      break;
  }
  return ' ';
}

std::string_view Trimmed(std::string_view text, bool keepTabs) noexcept {
  const auto blank = [keepTabs](char c) { return c == ' ' || c == '\r' || (!keepTabs && c == '\t'); };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The field from `p` to the mark `mark` (or, for ' ', the next blank or
// tab): its text without surrounding quotes, and where the next field's
// separator is.
std::string_view TakeField(std::string_view line, std::size_t& at, char mark) noexcept {
  // `at` comes in at the field's start and leaves at the mark that ended it, or at line.size();
  // CutFields tells by this whether another field follows.
  const std::size_t start = at;
  const bool blanks = mark == ' ';
  const auto ends = [&](char c) { return blanks ? IsBlankOrTab(c) : c == mark; };
  std::size_t i = start;
  while (i < line.size() && (line[i] == ' ' || (line[i] == '\t' && mark != '\t'))) ++i;
  if (i < line.size() && line[i] == '"') {
    // Quoted: runs to the closing quote that no second quote follows.
    std::size_t j = i + 1;
    // Marks inside quotes do not end the field: "1,5",2 gives 1,5 and 2. A doubled quote is
    // stepped over but stays doubled in the view, as nothing is copied. Without a closing quote
    // the field takes the rest of the line.
    while (j < line.size()) {
      if (line[j] == '"') {
        if (j + 1 < line.size() && line[j + 1] == '"') {
          j += 2;
          continue;
        }
        break;
      }
      ++j;
    }
    const std::string_view inside = line.substr(i + 1, std::min(j, line.size()) - i - 1);
    std::size_t k = std::min(j + 1, line.size());
    while (k < line.size() && !ends(line[k])) ++k;  // text after the closing quote is dropped
    at = k;
    return inside;
  }
  std::size_t k = i;
  while (k < line.size() && !ends(line[k])) ++k;
  at = k;
  return Trimmed(line.substr(start, k - start), mark == '\t');
}

}  // namespace

void CutFields(std::string_view line, FieldSeparator separator, std::vector<std::string_view>& fields) {
  fields.clear();
  const char mark = MarkOf(separator);
  if (mark == ' ') {
    std::size_t at = 0;
    // TakeField starts on a character that is no blank, so `at` moves forward and the loop ends.
    // Runs of blanks make no empty fields, but a quoted "" does.
    for (;;) {
      while (at < line.size() && IsBlankOrTab(line[at])) ++at;
      if (at == line.size()) return;
      fields.push_back(TakeField(line, at, ' '));
    }
  }
  // A line of nothing but tabs has no fields even when the tab is the mark, whereas ",," cut at
  // commas gives three empty ones.
  if (Trimmed(line, false).empty()) return;
  std::size_t at = 0;
  for (;;) {
    fields.push_back(TakeField(line, at, mark));
    // Tested before stepping past the mark, so a mark at the line's end still yields a last, empty
    // field: "1,2," gives three.
    if (at >= line.size()) return;
    ++at;  // past the mark
  }
}

FieldValue ReadFieldValue(std::string_view field, bool decimalComma) noexcept {
  if (field.empty()) return {ValueKind::Empty, 0.0};
  // The inside of a quoted field is not trimmed, so white space can still come first here; such a
  // field is text even if a number follows.
  if (IsNumberWhiteSpace(static_cast<unsigned char>(field.front()))) return {ValueKind::Text, 0.0};
  // What follows a field (its separator, a blank, a quote, the line end)
  // ends a number: the reader stops at the field's end by itself. A
  // decimal comma becomes a point in a copy.
  std::array<char, kMaxLineLength + 2> copy;
  const char* text = field.data();
  if (decimalComma) {
    // The length limit leaves room in the copy for the closing zero. With a decimal comma, 1.5 is
    // text.
    if (field.size() > kMaxLineLength || std::find(field.begin(), field.end(), '.') != field.end()) {
      return {ValueKind::Text, 0.0};
    }
    const auto comma = std::find(field.begin(), field.end(), ',');
    if (comma != field.end()) {
      // One comma, between digits: "1," and "1,2,3" are no numbers.
      const auto digit = [](char c) { return c >= '0' && c <= '9'; };
      // The position tests come first, as comma[-1] and comma[1] could otherwise lie outside the
      // field. "1,5" is read as 1.5, while "-,5" is text.
      if (comma == field.begin() || comma + 1 == field.end() || !digit(comma[-1]) ||
          !digit(comma[1]) || std::find(comma + 1, field.end(), ',') != field.end()) {
        return {ValueKind::Text, 0.0};
      }
      std::memcpy(copy.data(), field.data(), field.size());
      copy[static_cast<std::size_t>(comma - field.begin())] = '.';
      copy[field.size()] = '\0';
      text = copy.data();
    }
  }
  const NumberScan scan = ScanNumber(text);
  // The number must fill the field: in 12abc the scan stops before the a, so the field is text.
  if (scan.end == text + field.size()) return {ValueKind::Number, scan.value};
  std::string_view word = field;
  if (word.front() == '+' || word.front() == '-') word.remove_prefix(1);
  if (EqualIgnoringAsciiCase(word, "nan") || EqualIgnoringAsciiCase(word, "inf") ||
      EqualIgnoringAsciiCase(word, "infinity")) {
    return {ValueKind::NonFinite, 0.0};
  }
  return {ValueKind::Text, 0.0};
}

}  // namespace quarnel

namespace quarnel {

PointRead ReadDialectPoint(std::string_view line, const TextDialect& dialect,
                           std::vector<std::string_view>& fields, double* carried) noexcept {
  CutFields(line, dialect.separator, fields);
  if (fields.empty()) return {LineVerdict::Empty, 0, 0, 0};
  // Problems are collected rather than returned at once, so the verdict follows their rank below
  // and not the column order.
  bool nonFinite = false;
  bool beyond = false;
  bool text = false;
  bool missing = false;
  bool notColour = false;
  const auto value = [&](int column) -> double {
    // A negative column means the dialect has none for this value: it reads as 0 and is not
    // missing. Columns count from 0.
    if (column < 0) return 0.0;
    if (static_cast<std::size_t>(column) >= fields.size()) {
      missing = true;
      return 0.0;
    }
    const FieldValue v = ReadFieldValue(fields[static_cast<std::size_t>(column)], dialect.decimalComma);
    switch (v.kind) {
      case ValueKind::Number:
        // A Number can still be infinite, so the value is tested as well as the kind.
        if (!std::isfinite(v.value)) {
          nonFinite = true;
        } else if (!(std::fabs(v.value) <= FLT_MAX)) {
          beyond = true;
        }
        break;
      case ValueKind::NonFinite:
        nonFinite = true;
        break;
      case ValueKind::Empty:
        missing = true;
        break;
      case ValueKind::Text:
        text = true;
        break;
    }
    return v.value;
  };
  const double x = value(dialect.x);
  const double y = value(dialect.y);
  const double z = value(dialect.z);
  for (const CarriedArray& array : dialect.arrays) {
    for (int k = 0; k < array.components(); ++k) {
      // `carried` needs room for the components of all the arrays. They are stored even when the
      // line is then refused, with 0 for a missing or text field.
      const double v = value(array.columns[static_cast<std::size_t>(k)]);
      if (array.kind == ArrayKind::Colour && !IsColourValue(v)) notColour = true;
      *carried++ = v;
    }
  }
  // With abc, an empty field and nan as x, y and z the verdict is Text. NotColour ranks below the
  // causes that also spoil a colour, such as a NaN. BeyondFloat comes last and still returns the
  // coordinates.
  if (text) return {LineVerdict::Text, 0, 0, 0};
  if (missing) return {LineVerdict::FewerValues, 0, 0, 0};
  if (nonFinite) return {LineVerdict::NotFinite, 0, 0, 0};
  if (notColour) return {LineVerdict::NotColour, 0, 0, 0};
  if (beyond) return {LineVerdict::BeyondFloat, x, y, z};
  return {LineVerdict::Point, x, y, z};
}

}  // namespace quarnel
