// FormatFixed on arbitrary 80-bit patterns (the first ten bytes, in memory
// order: significand, then sign and exponent) and on arbitrary doubles (the
// first eight bytes). Every text must be well formed and read back close to
// its value, and equal the exact reference's text character for character
// (wherever the encoding has a value of its own); the float and the double
// a binary output holds for it must be those a correct reader takes from
// the text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check.h"
#include "extended.h"
#include "fixed_text.h"
#include "nearest_binary.h"
#include "number_text.h"
#include "reference.h"

namespace {

// The values are checked in the x87's long double (the fuzzers build for
// x86-64 only) and handed to the engine as the same 80 bits.
using Extended = long double;
using quarnel::fuzz::Check;

quarnel::ExtendedBits BitsOf(Extended v) { return quarnel::BitsOfX87(v); }

quarnel::Extended ForEngine(Extended v) { return quarnel::EncodeExtended(BitsOf(v)); }

std::string Describe(Extended v) {
  const quarnel::ExtendedBits bits = BitsOf(v);
  char text[96];
  std::snprintf(text, sizeof text, "sign %d exponent 0x%04x significand 0x%016llx (%.21Lg)",
                bits.negative ? 1 : 0, bits.exponentField,
                static_cast<unsigned long long>(bits.significand), v);
  return text;
}

// The text that the fields of `v` call for when it is no ordinary number,
// or nullptr when it is one.
const char* SpecialText(const quarnel::ExtendedBits& bits) {
  if (bits.exponentField == quarnel::kExtendedExponentMax) {
    if ((bits.significand << 1) != 0) return "NAN";
    return bits.negative ? "-INF" : "INF";
  }
  if (bits.exponentField == 0) return "0.000000";
  // Unnormals (integer bit clear): no operand of the arithmetic, read as NaN.
  if ((bits.significand >> 63) == 0) return "NAN";
  return nullptr;
}

// How far the text may lie from the value: half a unit of the 15th
// significant digit, or half a unit of the 6th decimal in the fixed layout,
// with some room for the rounded 18-digit intermediate.
void CheckCloseness(Extended v, const std::string& text) {
  const std::size_t e = text.find('E');
  Extended error;
  Extended allowed;
  if (e == std::string::npos) {
    error = std::fabs(std::strtold(text.c_str(), nullptr) - v);
    allowed = 5.2e-15L * std::fabs(v) + 0.5e-6L + 1e-8L;
  } else {
    // Mantissa against the value scaled down, so that texts near the top of
    // the extended range never read back as infinity.
    const Extended mantissa = std::strtold(text.substr(0, e).c_str(), nullptr);
    const Extended scaled = v / std::pow(10.0L, std::strtol(text.c_str() + e + 1, nullptr, 10));
    error = std::fabs(mantissa - scaled);
    allowed = 5.2e-15L * std::fabs(scaled) + 1e-17L;
  }
  Check(error <= allowed, "text " + text + " too far from " + Describe(v));
  // A text other than zero has the value's sign.
  if (text != "0.000000") Check((text[0] == '-') == std::signbit(v), "sign of " + text);
}

// strtof and strtod round correctly (to an infinity beyond their range).
void CheckBinaryValues(Extended v, const std::string& text) {
  const quarnel::FixedDecimal decimal = quarnel::FixedTextValue(ForEngine(v));
  const float asFloat = quarnel::NearestFloat(decimal);
  const double asDouble = quarnel::NearestDouble(decimal);
  const float floatRead = std::strtof(text.c_str(), nullptr);
  const double doubleRead = std::strtod(text.c_str(), nullptr);
  Check(std::memcmp(&asFloat, &floatRead, sizeof asFloat) == 0, "float of " + text);
  Check(std::memcmp(&asDouble, &doubleRead, sizeof asDouble) == 0, "double of " + text);
}

void CheckText(Extended v, bool fromDouble) {
  const std::string text = quarnel::FormatFixed(ForEngine(v));
  const std::string fault = quarnel::fuzz::FixedTextFault(text);
  Check(fault.empty(), fault + ": " + text + " for " + Describe(v));

  const quarnel::ExtendedBits bits = BitsOf(v);
  if (const char* special = SpecialText(bits)) {
    Check(text == special, "text " + text + " for " + Describe(v));
  } else {
    CheckCloseness(v, text);
  }
  if (fromDouble && text.find('E') != std::string::npos) {
    Check(text.size() <= 21, "scientific text of a double longer than 21: " + text);
  }
  if (const auto reference = quarnel::fuzz::ReferenceFormatFixed(ForEngine(v))) {
    Check(*reference == text, "text " + text + " but the reference gives " + *reference +
                                  " for " + Describe(v));
  }
  CheckBinaryValues(v, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= sizeof(double)) {
    double d;
    std::memcpy(&d, data, sizeof d);
    CheckText(static_cast<Extended>(d), true);
  }
  if (size >= 10) {
    unsigned char raw[sizeof(Extended)] = {};
    std::memcpy(raw, data, 10);
    Extended v;
    std::memcpy(&v, raw, sizeof v);
    CheckText(v, false);
  }
  return 0;
}
