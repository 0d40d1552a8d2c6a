#include "point_fields.h"

#include <array>
#include <cfloat>
#include <cmath>

#include "ascii_case.h"
#include "read_number.h"

namespace quarnel {
namespace {

constexpr bool IsBlankOrTab(char c) noexcept { return c == ' ' || c == '\t'; }
constexpr bool IsEdgeSpace(char c) noexcept { return IsBlankOrTab(c) || c == '\r'; }
constexpr bool IsMark(char c) noexcept { return c == ',' || c == ';'; }

// Whether the `n` characters at `p` spell `word` (lower case) in any case.
bool Spells(const char* p, std::size_t n, const char* word) noexcept {
  for (std::size_t i = 0; i < n; ++i, ++word) {
    if (*word == '\0' || AsciiLower(p[i]) != *word) return false;
  }
  return *word == '\0';
}

// Whether the field from `p` to `end` is nan, inf or infinity in any case,
// after an optional sign.
bool IsNonFiniteWord(const char* p, const char* end) noexcept {
  if (*p == '+' || *p == '-') ++p;
  const auto n = static_cast<std::size_t>(end - p);
  return Spells(p, n, "nan") || Spells(p, n, "inf") || Spells(p, n, "infinity");
}

// The kinds of separator, as bits, to tell a line that mixes them.
constexpr unsigned kBlankSeparator = 1;
constexpr unsigned kCommaSeparator = 2;
constexpr unsigned kSemicolonSeparator = 4;

// The kind of the separator whose one character, or mark, is `separator`.
constexpr unsigned KindOf(char separator) noexcept {
  return separator == ',' ? kCommaSeparator
                          : separator == ';' ? kSemicolonSeparator : kBlankSeparator;
}

enum class FieldKind : unsigned char { Number, Word, Empty, Text };

struct Field {
  FieldKind kind;
  double value;
  const char* next;  // where the next field starts; `end` after the last
  unsigned separator;  // the kind of the separator after it, 0 at the end
};

// Passes the separator at `p` (a blank, tab, ',' or ';'); returns its kind
// and moves `p` to the next field.
unsigned PassSeparator(const char*& p, const char* end) noexcept {
  unsigned kind = kBlankSeparator;
  while (IsBlankOrTab(*p)) ++p;  // stops before `end`: the line's end is trimmed
  if (IsMark(*p)) {
    kind = KindOf(*p);
    ++p;
    while (p < end && IsBlankOrTab(*p)) ++p;
  }
  return kind;
}

// The field that starts at `p` (never a blank or tab) and ends before the
// next separator or at `end`.
Field ReadField(const char* p, const char* end) noexcept {
  if (p == end || IsMark(*p)) {
    const char* next = p;
    const unsigned separator = p == end ? 0 : PassSeparator(next, end);
    return {FieldKind::Empty, 0.0, next, separator};
  }
  // The number reader skips white space of its own; a field holds none.
  if (!IsNumberWhiteSpace(static_cast<unsigned char>(*p))) [[likely]] {
    const NumberScan scan = ScanNumber(p);
    const char* q = scan.end;
    if (q != p) {
      if (q == end) return {FieldKind::Number, scan.value, q, 0};
      if (IsBlankOrTab(*q) || IsMark(*q)) {
        const unsigned separator = PassSeparator(q, end);
        return {FieldKind::Number, scan.value, q, separator};
      }
    }
  }
  // Not a number of the reader's: the field to its separator, a word or text.
  const char* q = p;
  while (q != end && !IsBlankOrTab(*q) && !IsMark(*q)) ++q;
  const FieldKind kind = IsNonFiniteWord(p, q) ? FieldKind::Word : FieldKind::Text;
  const unsigned separator = q == end ? 0 : PassSeparator(q, end);
  return {kind, 0.0, q, separator};
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Character classes for IsLoneSeparator, one lookup each.
constexpr unsigned char kSeparatorCharacter = 1;  // blank, tab, ',' or ';'
constexpr unsigned char kNoFieldStart = 2;        // white space, ',' or ';'
constexpr auto kClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (unsigned c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    if (IsBlankOrTab(ch) || IsMark(ch)) classes[c] |= kSeparatorCharacter;
    if (IsNumberWhiteSpace(static_cast<unsigned char>(c)) || IsMark(ch)) {
      classes[c] |= kNoFieldStart;
    }
  }
  return classes;
}();

// Whether `p` holds a separator of one character: a blank, tab, ',' or
// ';' that no other separator character or white space follows.
bool IsLoneSeparator(const char* p) noexcept {
  return (kClasses[static_cast<unsigned char>(p[0])] & kSeparatorCharacter) != 0 &&
         (kClasses[static_cast<unsigned char>(p[1])] & kNoFieldStart) == 0;
}

constexpr bool IsDigit(char c) noexcept { return static_cast<unsigned char>(c - '0') <= 9; }

// The end of the decimal number at `p` when its magnitude is surely below
// 1e38, so finite and within the float range; nullptr when there is no
// such number there (the number reader decides then). Reads the syntax
// only, not the value.
const char* SkipSmallNumber(const char* p) noexcept {
  if (*p == '+' || *p == '-') ++p;
  const char* const start = p;
  while (*p == '0') ++p;
  const char* const significant = p;
  while (IsDigit(*p)) ++p;
  long magnitude = p - significant;  // the value is below 10^magnitude
  bool any = p != start;
  if (*p == '.') {
    const char* const fraction = ++p;
    while (IsDigit(*p)) ++p;
    any = any || p != fraction;
  }
  if (!any) return nullptr;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    const bool negative = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    const char* const digits = q;
    long exponent = 0;
    for (; IsDigit(*q); ++q) {
      if (q - digits >= 6) return nullptr;
      exponent = exponent * 10 + (*q - '0');
    }
    // An 'e' without digits is not part of the number.
    if (q != digits) {
      magnitude += negative ? -exponent : exponent;
      p = q;
    }
  }
  return magnitude <= 38 ? p : nullptr;
}

// The usual line: three numbers, each separator one character, no white
// space at either end. Either reads the line as the general rules would,
// or tells that it cannot (false), and the general rules read it. z's
// value is read only when it is wanted or its size is in doubt (else it is
// left 0).
// With z, the numbers as written come along too (for the output's texts).
template <bool kWithZ>
auto ScanUsual(const char* text) noexcept {
  if constexpr (kWithZ) {
    return ScanDecimal(text);
  } else {
    return ScanNumber(text);
  }
}

template <bool kWithZ>
bool ReadUsualLine(const char* line, const char* end, PointRead& out) noexcept {
  if (line == end || IsNumberWhiteSpace(static_cast<unsigned char>(*line)) ||
      IsEdgeSpace(end[-1]) || *line == kByteOrderMark[0]) {
    return false;
  }
  const auto x = ScanUsual<kWithZ>(line);
  if (x.end == line || !IsLoneSeparator(x.end)) return false;
  const char* const yAt = x.end + 1;
  const auto y = ScanUsual<kWithZ>(yAt);
  if (y.end == yAt || !IsLoneSeparator(y.end)) return false;
  const char* const zAt = y.end + 1;
  double z = 0.0;
  const char* zEnd;
  std::array<WrittenDecimal, 3> written{};
  if constexpr (kWithZ) {
    const DecimalScan scan = ScanDecimal(zAt);
    z = scan.value;
    zEnd = scan.end == zAt ? nullptr : scan.end;
    written = {x.written, y.written, scan.written};
  } else {
    zEnd = SkipSmallNumber(zAt);
    if (zEnd == nullptr) {
      // A large or unusual z: its value decides, read here rather than the
      // whole line again.
      const NumberScan scan = ScanNumber(zAt);
      z = scan.value;
      zEnd = scan.end == zAt ? nullptr : scan.end;
    }
  }
  if (zEnd == nullptr) return false;
  unsigned separators = KindOf(*x.end) | KindOf(*y.end);
  if (zEnd != end) {
    if (!IsLoneSeparator(zEnd)) return false;
    separators |= KindOf(*zEnd);
  }
  if (!(std::fabs(x.value) <= FLT_MAX && std::fabs(y.value) <= FLT_MAX &&
        std::fabs(z) <= FLT_MAX)) {
    return false;
  }
  out = {(separators & (separators - 1)) != 0 ? LineVerdict::PointMixedSeparators
                                              : LineVerdict::Point,
         x.value, y.value, z, written};
  return true;
}

// Any line, by the rules in full.
PointRead ReadAnyLine(const char* line, std::size_t length) noexcept {
  const char* p = line;
  const char* end = line + length;
  if (length >= 3 && p[0] == kByteOrderMark[0] && p[1] == kByteOrderMark[1] &&
      p[2] == kByteOrderMark[2]) [[unlikely]] {
    p += 3;
  }
  while (p != end && IsEdgeSpace(*p)) ++p;
  while (end != p && IsEdgeSpace(end[-1])) --end;
  if (p == end) return {LineVerdict::Empty, 0, 0, 0};

  double values[3];
  unsigned separators = 0;
  bool missing = false;
  bool nonFinite = false;
  for (double& value : values) {
    if (p == end) {
      missing = true;
      break;
    }
    const Field field = ReadField(p, end);
    switch (field.kind) {
      case FieldKind::Number:
        break;
      case FieldKind::Text:
        return {LineVerdict::Text, 0, 0, 0};
      case FieldKind::Empty:
        missing = true;
        break;
      case FieldKind::Word:
        nonFinite = true;
        break;
    }
    value = field.value;
    separators |= field.separator;
    p = field.next;
  }
  if (missing) return {LineVerdict::FewerValues, 0, 0, 0};
  const auto [x, y, z] = values;
  // One test for the usual line; NaN fails it too.
  if (!(std::fabs(x) <= FLT_MAX && std::fabs(y) <= FLT_MAX && std::fabs(z) <= FLT_MAX))
      [[unlikely]] {
    nonFinite = nonFinite || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z);
    if (nonFinite) return {LineVerdict::NotFinite, 0, 0, 0};
    return {LineVerdict::BeyondFloat, x, y, z};
  }
  if (nonFinite) return {LineVerdict::NotFinite, 0, 0, 0};
  // More than one bit: more than one kind of separator.
  const LineVerdict verdict = (separators & (separators - 1)) != 0
                                  ? LineVerdict::PointMixedSeparators
                                  : LineVerdict::Point;
  return {verdict, x, y, z};
}

}  // namespace

PointRead ReadPointFields(const char* line, std::size_t length) noexcept {
  PointRead read;
  if (ReadUsualLine<true>(line, line + length, read)) [[likely]] return read;
  return ReadAnyLine(line, length);
}

PointRead ReadPointXYFields(const char* line, std::size_t length) noexcept {
  PointRead read;
  if (ReadUsualLine<false>(line, line + length, read)) [[likely]] return read;
  return ReadAnyLine(line, length);
}

}  // namespace quarnel
