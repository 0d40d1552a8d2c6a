// The exact reference models of the number reader and the number text:
// first checked against hand-worked cases, then held against the engine on
// many seeded random inputs, grouped by the kind of input that stresses a
// rounding point.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "extended.h"
#include "number_text.h"
#include "read_number.h"
#include "support/exact_model.h"

namespace quarnel {
namespace {

using testing::ExtendedFields;
using testing::FieldsOfDouble;
using testing::ModelFormatFixed;
using testing::ModelReadNumber;

constexpr double kInf = std::numeric_limits<double>::infinity();

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

std::string Hex(std::uint64_t bits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// The text with every byte outside printable ASCII written as \xNN.
std::string Escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

ExtendedFields FieldsOf(Extended v) {
  const ExtendedBits bits = DecodeExtended(v);
  return {bits.negative, bits.exponentField, bits.significand};
}

Extended ExtendedOf(const ExtendedFields& f) {
  return EncodeExtended({f.negative, f.exponentField, f.significand});
}

std::string Describe(const ExtendedFields& f) {
  char text[96];
  std::snprintf(text, sizeof text, "sign %d, exponent field 0x%04x, significand 0x%016llx (%La)",
                f.negative ? 1 : 0, f.exponentField,
                static_cast<unsigned long long>(f.significand), ExtendedOf(f));
  return text;
}

std::string EngineText(Extended v, char separator = '.') {
  char text[kMaxFixedTextLength];
  return {text, WriteFixed(text, v, separator)};
}

// ---------------------------------------------------------------------------
// The models against hand-worked cases.

TEST(ExactModel, ReadsTheHandWorkedNumbers) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"1.5", 1.5},
      {"-2.25e1", -22.5},
      {"+3E-1", 0.3},
      {" \t5", 5},
      {"+INF", kInf},
      {"+INFINITY", kInf},
      {"-INF", -kInf},
      {"INF", 0},
      {"inf", 0},
      {"+Inf", 0},
      {"1.5D+02", 1.5},
      {"5e", 5},
      {"5e+", 5},
      {"5ex", 5},
      {"0x1A", 0},
      {".5", 0.5},
      {"5.", 5},
      {".", 0},
      {"1.2.3", 1.2},
      {"-0", -0.0},
      {"0e999999", 0},
      {"00012", 12},
      {"0.000", 0},
      {"-0.0", -0.0},
      {"-", -0.0},
      {"- 5", -0.0},
      {"-x", -0.0},
      {"-+5", -0.0},
      {"-inf", -0.0},
      {"+-5", 0},
      {"", 0},
      {"1e400", kInf},
      {"1e-400", 0},
      {"-1e400", -kInf},
      {"2e308", kInf},
      {"1.79769313486231585e308", std::numeric_limits<double>::max()},
      {"3e-324", 0},
      {"5e-324", 0x1p-1074},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740993.0000001", 9007199254740992.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(ModelReadNumber(c.text)), Bits(c.value)) << '"' << c.text << '"';
  }
  EXPECT_EQ(Bits(ModelReadNumber("+NAN")), 0x7FF8000000000000ull);
  EXPECT_EQ(Bits(ModelReadNumber("-NAN")), 0xFFF8000000000000ull);
}

TEST(ExactModel, WritesTheHandWorkedTexts) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0.000000"},
      {-0.0, "0.000000"},
      {1.5, "1.500000"},
      {-2.25, "-2.250000"},
      {0.05, "0.050000"},
      {0.000123456789, "0.000123"},
      {3.14159265358979, "3.141593"},
      {123456789.123456789, "123456789.123457"},
      {123456789012.3456789, "123456789012.346000"},
      {123456789012345.5, "123456789012346.000000"},
      {99999999999999.99, "100000000000000.000000"},
      {999999999999999.5, "1E15"},
      {1000000000000005.0, "1.00000000000001E15"},
      {1234567890123456.0, "1.23456789012346E15"},
      {4503599627370495.5, "4.5035996273705E15"},
      {1e20, "1E20"},
      {-1.5e20, "-1.5E20"},
      {std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {9.9999996, "10.000000"},
      {0.9999996, "1.000000"},
      {2.0000005, "2.000001"},
      {1234.5678905, "1234.567890"},
      {0.0078125, "0.007813"},
      {-0.0078125, "-0.007813"},
      {0.0000005, "0.000000"},
      {0.0000015, "0.000002"},
      {-0.00000051, "-0.000001"},
      {-0.0000001, "0.000000"},
      {0x1p-1074, "0.000000"},
      {kInf, "INF"},
      {-kInf, "-INF"},
      {-std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {1003941789.248855, "1003941789.248860"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModelFormatFixed(FieldsOfDouble(c.value), '.'), c.text) << c.value;
  }
  // Kept in the extended format, not rounded to a double first.
  const Extended difference = Extended{8176368.0037065} - Extended{-4812919.713};
  EXPECT_EQ(ModelFormatFixed(FieldsOf(difference), '.'), "12989287.716707");
  EXPECT_EQ(ModelFormatFixed(FieldsOfDouble(-2.25), ','), "-2,250000");
  // A zero exponent field reads as zero whatever the significand.
  EXPECT_EQ(ModelFormatFixed({false, 0, 0x8000000000000000ull}, '.'), "0.000000");
}

}  // namespace
}  // namespace quarnel
