// Both readings of a point line on arbitrary bytes: any length up to the
// line limit, NULs, high bytes. The line is an exact-size heap copy, so that
// a read past its NUL is caught.
//
// Literal rules: x must be the number at the start of the line, y the
// number after the first separator (blank, ',' or ';') and z the number
// after the next one; a missing field keeps the value from before.
//
// Default rules: the line is cut into fields here on its own (runs of
// blanks and tabs, or one ',' or ';' with blanks and tabs around it), each
// field told a number by a syntax check of its own, and the verdict and
// values must be those that follow from the fields.
#include <bit>
#include <cfloat>
#include <cmath>
#include <vector>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "check.h"
#include "convert_files.h"
#include "point_fields.h"
#include "point_line.h"
#include "read_number.h"

namespace {

using quarnel::fuzz::Check;

bool Same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == ';'; }

// Where the field after the separator search from `from` begins, or -1.
long FieldAfterSeparator(const char* line, long length, long from) {
  for (long i = from; i < length; ++i) {
    if (IsSeparator(line[i])) return i + 1;
  }
  return -1;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
bool IsMark(char c) { return c == ',' || c == ';'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal syntax, whole: sign, digits with at most one point and at
// least one digit, an exponent with at least one digit; or a signed INF or
// NAN in capitals, as the number reader takes them.
bool IsDecimal(const std::string& f) {
  std::size_t i = 0;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) {
    ++i;
    if (f.substr(i) == "INF" || f.substr(i) == "NAN") return true;
  }
  std::size_t digits = 0;
  while (i < f.size() && IsDigit(f[i])) ++i, ++digits;
  if (i < f.size() && f[i] == '.') {
    ++i;
    while (i < f.size() && IsDigit(f[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
    ++i;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < f.size() && IsDigit(f[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == f.size();
}

bool IsNonFiniteWord(std::string f) {
  if (!f.empty() && (f[0] == '+' || f[0] == '-')) f.erase(0, 1);
  for (char& c : f) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return f == "nan" || f == "inf" || f == "infinity";
}

struct ModelField {
  std::string text;
  char separatorKind;  // ' ', ',' or ';' for the separator after it; 0 at the end
};

quarnel::LineVerdict ModelVerdict(std::string line, double (&values)[3]) {
  using V = quarnel::LineVerdict;
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  const auto edge = [](char c) { return IsBlankOrTab(c) || c == '\r'; };
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && edge(line[begin])) ++begin;
  while (end > begin && edge(line[end - 1])) --end;
  if (begin == end) return V::Empty;
  std::vector<ModelField> fields;
  for (std::size_t at = begin;;) {
    std::size_t stop = at;
    while (stop < end && !IsBlankOrTab(line[stop]) && !IsMark(line[stop])) ++stop;
    ModelField field{line.substr(at, stop - at), 0};
    if (stop == end) {
      fields.push_back(field);
      break;
    }
    field.separatorKind = ' ';
    while (IsBlankOrTab(line[stop])) ++stop;
    if (IsMark(line[stop])) {
      field.separatorKind = line[stop++];
      while (stop < end && IsBlankOrTab(line[stop])) ++stop;
    }
    fields.push_back(field);
    at = stop;
  }
  bool missing = fields.size() < 3;
  bool nonFinite = false;
  bool beyond = false;
  const std::size_t used = std::min<std::size_t>(3, fields.size());
  for (std::size_t k = 0; k < used; ++k) {
    const std::string& f = fields[k].text;
    if (f.empty()) {
      missing = true;
    } else if (IsDecimal(f)) {
      values[k] = quarnel::ReadNumber(f.c_str());
      nonFinite = nonFinite || !std::isfinite(values[k]);
      beyond = beyond || std::fabs(values[k]) > FLT_MAX;
    } else if (IsNonFiniteWord(f)) {
      nonFinite = true;
    } else {
      return V::Text;
    }
  }
  if (missing) return V::FewerValues;
  if (nonFinite) return V::NotFinite;
  if (beyond) return V::BeyondFloat;
  char kind = 0;
  for (std::size_t k = 0; k < used; ++k) {
    const char s = fields[k].separatorKind;
    if (s == 0) continue;
    if (kind != 0 && s != kind) return V::PointMixedSeparators;
    kind = s;
  }
  return V::Point;
}

void CheckDefaultRules(const char* line, std::size_t length) {
  double model[3] = {0, 0, 0};
  const quarnel::LineVerdict expected = ModelVerdict(std::string(line, length), model);
  const quarnel::PointRead read = quarnel::ReadPointFields(line, length);
  Check(read.verdict == expected,
        "verdict " + std::to_string(static_cast<int>(read.verdict)) + ", model " +
            std::to_string(static_cast<int>(expected)));
  if (quarnel::IsPoint(expected)) {
    Check(Same(read.x, model[0]) && Same(read.y, model[1]) && Same(read.z, model[2]),
          "values of a point are not its fields' numbers");
  }
  // The minimum search's reading, which only checks z, agrees.
  const quarnel::PointRead xy = quarnel::ReadPointXYFields(line, length);
  Check(xy.verdict == expected, "the minimum search's verdict differs");
  if (quarnel::IsPoint(expected)) {
    Check(Same(xy.x, model[0]) && Same(xy.y, model[1]), "the minimum search's x or y differs");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quarnel::kMaxLineLength) size = quarnel::kMaxLineLength;
  auto line = std::make_unique<char[]>(size + 1);
  std::memcpy(line.get(), data, size);
  line[size] = '\0';

  // Values a line cannot give, so that "kept" is visible.
  const double keptY = std::bit_cast<double>(0x7FF4000000000123ull);
  const double keptZ = std::bit_cast<double>(0xFFF4000000000456ull);
  quarnel::PointValues point{0.0, keptY, keptZ};
  quarnel::ParsePointLine(line.get(), point);

  const long length = static_cast<long>(std::strlen(line.get()));
  Check(Same(point.x, quarnel::ReadNumber(line.get())), "x is not the first number");
  const long y = FieldAfterSeparator(line.get(), length, 0);
  const long z = y < 0 ? -1 : FieldAfterSeparator(line.get(), length, y);
  Check(Same(point.y, y < 0 ? keptY : quarnel::ReadNumber(line.get() + y)),
        "y is not the number after the first separator");
  Check(Same(point.z, z < 0 ? keptZ : quarnel::ReadNumber(line.get() + z)),
        "z is not the number after the second separator");

  // The default rules see the whole line as the reader hands it over, NULs
  // included.
  CheckDefaultRules(line.get(), size);
  return 0;
}
