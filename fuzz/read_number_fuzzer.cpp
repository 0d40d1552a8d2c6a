// The number reader on digit strings: every input byte becomes one of the
// characters numbers are made of ("0123456789.eE+-" and a blank), so that
// nearly every input is a number or close to one. The value must lie within
// one step of the correctly rounded value (the reader keeps 19 digits and
// works with a 64-bit significand), carry the sign of its text, and equal
// the exact reference bit for bit.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "check.h"
#include "read_number.h"
#include "reference.h"

namespace {

using quarnel::fuzz::Check;

constexpr char kAlphabet[] = "0123456789.eE+- ";
constexpr std::size_t kAlphabetSize = sizeof kAlphabet - 1;

std::string Describe(const std::string& text, double value) {
  char bits[64];
  std::snprintf(bits, sizeof bits, " gives %.17g (0x%016llx)", value,
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return "'" + text + "'" + bits;
}

bool WithinOneStep(double value, double nearest) {
  const double a = std::fabs(value);
  const double b = std::fabs(nearest);
  const double inf = HUGE_VAL;
  return a == b || a == std::nextafter(b, inf) || a == std::nextafter(b, 0.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(size, ' ');
  for (std::size_t i = 0; i < size; ++i) text[i] = kAlphabet[data[i] % kAlphabetSize];

  const double value = quarnel::ReadNumber(text.c_str());
  const std::string what = Describe(text, value);
  Check(!std::isnan(value), "NaN from " + what);

  const std::size_t start = text.find_first_not_of(' ');
  const bool minus = start != std::string::npos && text[start] == '-';
  Check(std::signbit(value) == minus, "sign of " + what);

  const double nearest = std::strtod(text.c_str(), nullptr);
  Check(WithinOneStep(value, nearest),
        what + ", more than one step from the nearest double " + std::to_string(nearest));

  const double reference = quarnel::fuzz::ReferenceReadNumber(text.c_str());
  Check(std::bit_cast<std::uint64_t>(reference) == std::bit_cast<std::uint64_t>(value),
        what + " but the reference gives " + Describe(text, reference));
  return 0;
}
