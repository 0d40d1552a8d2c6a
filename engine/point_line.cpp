#include "point_line.h"

#include "read_number.h"

namespace quarnel {

double PointX = 0.0;
double PointY = 0.0;
double PointZ = 0.0;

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
  return scan.skippedWhiteSpace ? field : scan.end;
}

}  // namespace

PointFields ReadPointXY(const char* line) noexcept {
  const NumberScan x = ScanNumber(line);
  const char* first = FindSeparator(SeparatorSearchStart(line, x));
  if (first == nullptr) return {x.value, 0.0, false, nullptr};
  const NumberScan y = ScanNumber(first + 1);
  const char* second = FindSeparator(SeparatorSearchStart(first + 1, y));
  return {x.value, y.value, true, second != nullptr ? second + 1 : nullptr};
}

void ParsePointLine(const char* line) noexcept {
  const PointFields f = ReadPointXY(line);
  PointX = f.x;
  if (!f.hasY) return;
  PointY = f.y;
  if (f.z != nullptr) PointZ = ReadNumber(f.z);
}

}  // namespace quarnel
