// The point-line reader on arbitrary bytes: any length up to the line limit,
// NULs, high bytes. The line is an exact-size heap copy, so that a read past
// its NUL is caught. x must be the number at the start of the line, y the
// number after the first separator (blank, ',' or ';') and z the number
// after the next one; a missing field keeps the value from before.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "check.h"
#include "convert_files.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quarnel::kMaxLineLength) size = quarnel::kMaxLineLength;
  auto line = std::make_unique<char[]>(size + 1);
  std::memcpy(line.get(), data, size);
  line[size] = '\0';

  // Values a line cannot give, so that "kept" is visible.
  const double keptY = std::bit_cast<double>(0x7FF4000000000123ull);
  const double keptZ = std::bit_cast<double>(0xFFF4000000000456ull);
  quarnel::PointX = 0.0;
  quarnel::PointY = keptY;
  quarnel::PointZ = keptZ;
  quarnel::ParsePointLine(line.get());

  const long length = static_cast<long>(std::strlen(line.get()));
  Check(Same(quarnel::PointX, quarnel::ReadNumber(line.get())), "x is not the first number");
  const long y = FieldAfterSeparator(line.get(), length, 0);
  const long z = y < 0 ? -1 : FieldAfterSeparator(line.get(), length, y);
  Check(Same(quarnel::PointY, y < 0 ? keptY : quarnel::ReadNumber(line.get() + y)),
        "y is not the number after the first separator");
  Check(Same(quarnel::PointZ, z < 0 ? keptZ : quarnel::ReadNumber(line.get() + z)),
        "z is not the number after the second separator");
  return 0;
}
