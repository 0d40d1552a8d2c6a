#include "point_line.h"

#include "read_number.h"

namespace quarnel {

namespace {

constexpr bool IsSeparator(char c) noexcept { return c == ' ' || c == ',' || c == ';'; }

// The first separator at or after `p`, or nullptr when the line ends first.
const char* FindSeparator(const char* p) noexcept {
  for (; *p != '\0'; ++p) {
    if (IsSeparator(*p)) return p;
  }
  return nullptr;
}

// Where to look for the separator that ends a field: a field's separators
// may hide in the white space its number skipped, but never inside the
// number itself.
const char* SeparatorSearchStart(const char* field, const NumberScan& scan) noexcept {
  return IsNumberWhiteSpace(static_cast<unsigned char>(*field)) ? field : scan.end;
}

// Whether a field's number is its own: there is one, and no separator was
// skipped on the way to it, so the field's separator (`next`, nullptr when
// the line has none) does not come before the number's end.
bool OwnNumber(const char* field, const NumberScan& scan, const char* next) noexcept {
  return scan.end != field && (next == nullptr || next >= scan.end);
}

// The x and y fields of a line and the separators after them (nullptr
// where the line has none); y is scanned only when the first one exists.
struct XYFields {
  NumberScan x;
  NumberScan y;
  const char* first;
  const char* second;
};

XYFields ScanXY(const char* line) noexcept {
  XYFields f{ScanNumber(line), {0.0, nullptr}, nullptr, nullptr};
  f.first = FindSeparator(SeparatorSearchStart(line, f.x));
  if (f.first == nullptr) return f;
  f.y = ScanNumber(f.first + 1);
  f.second = FindSeparator(SeparatorSearchStart(f.first + 1, f.y));
  return f;
}

}  // namespace

LiteralXY ReadPointXY(const char* line) noexcept {
  const XYFields f = ScanXY(line);
  if (f.first == nullptr) return {f.x.value, 0.0, false, nullptr};
  return {f.x.value, f.y.value, true, f.second != nullptr ? f.second + 1 : nullptr};
}

PointLineShape ParsePointLine(const char* line, PointValues& point) noexcept {
  const auto [x, y, first, second] = ScanXY(line);
  point.x = x.value;
  if (first == nullptr) return PointLineShape::FewerNumbers;
  point.y = y.value;
  if (second == nullptr) return PointLineShape::FewerNumbers;
  const NumberScan z = ScanNumber(second + 1);
  point.z = z.value;
  const auto skips = [](const char* field) {
    return IsNumberWhiteSpace(static_cast<unsigned char>(*field));
  };
  if (!(skips(line) || skips(first + 1) || skips(second + 1))) [[likely]] {
    // Each separator was looked for from the end of the number before it,
    // so every number that is there is its field's own.
    if (x.end == line || y.end == first + 1 || z.end == second + 1) {
      return PointLineShape::FewerNumbers;
    }
  } else {
    // The rest of the line is looked at only here, to see whether a
    // separator hid in the white space that z skipped.
    const char* third = skips(second + 1) ? FindSeparator(second + 1) : nullptr;
    if (!OwnNumber(line, x, first) || !OwnNumber(first + 1, y, second) ||
        !OwnNumber(second + 1, z, third)) {
      return PointLineShape::FewerNumbers;
    }
  }
  return *first == *second ? PointLineShape::ThreeNumbers : PointLineShape::MixedSeparators;
}

}  // namespace quarnel
