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

}  // namespace

void ParsePointLine(const char* line) noexcept {
  PointX = ReadNumber(line);
  const char* first = FindSeparator(line);
  if (first == nullptr) return;
  PointY = ReadNumber(first + 1);
  const char* second = FindSeparator(first + 1);
  if (second == nullptr) return;
  PointZ = ReadNumber(second + 1);
}

}  // namespace quarnel
