#include "point_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "read_number.h"

namespace quarnel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kKept = 777.0;  // what the values hold before each line
const double kNegZero = -0.0;
const double kNaN = std::bit_cast<double>(0x7FF8000000000000ull);
const double kNegNaN = std::bit_cast<double>(0xFFF8000000000000ull);

// Same bits, so that -0 differs from 0 and NaN equals its own pattern.
::testing::AssertionResult SameBits(double expected, double actual) {
  if (std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(actual)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "expected " << expected << " got " << actual
                                       << " (bits " << std::hex
                                       << std::bit_cast<std::uint64_t>(actual) << ")";
}

struct LineCase {
  std::string line;
  double x, y, z;
};

const LineCase kLineCases[] = {
    {"1 2 3", 1, 2, 3},
    {"1,2,3", 1, 2, 3},
    {"1;2;3", 1, 2, 3},
    {"1.5;-2.25e1;+3E-1", 1.5, -22.5, 0.3},
    {"1, 2, 3", 1, 2, 2},
    {"1  2  3", 1, 2, 2},
    {"1,,2,3", 1, 0, 2},
    {"1;;", 1, 0, 0},
    {" 1 2 3", 1, 1, 2},
    {",1,2,3", 0, 1, 2},
    {"1\t2\t3", 1, kKept, kKept},
    {"1,\t2,\t3", 1, 2, 3},
    {"1 2", 1, 2, kKept},
    {"1 2 ", 1, 2, 0},
    {"1", 1, kKept, kKept},
    {"", 0, kKept, kKept},
    {"   ", 0, 0, 0},
    {"1 2 3 4", 1, 2, 3},
    {"1 2 3\r", 1, 2, 3},
    {"1,5 2,5 3,5", 1, 5, 2},
    {"x y z", 0, 0, 0},
    {"-", kNegZero, kKept, kKept},
    {"- 5 -x", kNegZero, 5, kNegZero},
    {"+INF -INF +NAN", kInf, -kInf, kNaN},
    {"INF inf +Inf", 0, 0, 0},
    {"+INFINITY -NAN 1", kInf, kNegNaN, 1},
    {"1.5D+02 5e 5e+", 1.5, 5, 5},
    {"0x1A .5 5.", 0, 0.5, 5},
    {"1.2.3 -0 0e999999", 1.2, kNegZero, 0},
    {"00012 0.000 -0.0", 12, 0, kNegZero},
    {"1e400 1e-400 -1e400", kInf, 0, -kInf},
    {"2e308 1.79769313486231585e308 3e-324", kInf, 1.7976931348623157e308, 0},
    {"9007199254740993 9007199254740993.0000001 5e-324", 9007199254740992.0,
     9007199254740992.0, 0x1p-1074},
    // Bytes above 0x7F are ordinary characters, never separators.
    {"1\xA0" "2 3", 1, 3, kKept},
    // 0x1A is an ordinary character too.
    {"1 \x1A 3", 1, 0, 3},
};

TEST(ParsePointLine, WorkedLines) {
  for (const LineCase& c : kLineCases) {
    PointX = PointY = PointZ = kKept;
    ParsePointLine(c.line.c_str());
    EXPECT_TRUE(SameBits(c.x, PointX)) << "x of '" << c.line << "'";
    EXPECT_TRUE(SameBits(c.y, PointY)) << "y of '" << c.line << "'";
    EXPECT_TRUE(SameBits(c.z, PointZ)) << "z of '" << c.line << "'";
  }
}

TEST(ParsePointLine, KeepsMissingValuesFromEarlierLines) {
  ParsePointLine("1 2 3");
  ParsePointLine("4 5");
  EXPECT_EQ(PointZ, 3);
  ParsePointLine("6");
  EXPECT_EQ(PointX, 6);
  EXPECT_EQ(PointY, 5);
  EXPECT_EQ(PointZ, 3);
}

struct NumberCase {
  const char* text;
  double value;
};

const NumberCase kNumberCases[] = {
    {"5", 5},
    {"5.", 5},
    {".5", 0.5},
    {"5.25", 5.25},
    {".", 0},
    {"", 0},
    {" \t\n\v\f\r7", 7},
    {"- 5", kNegZero},
    {"-x", kNegZero},
    {"-+5", kNegZero},
    {"-inf", kNegZero},
    {"+-5", 0},
    {"+I", 0},
    {"+NA", 0},
    {"5e", 5},
    {"5e+", 5},
    {"5ex", 5},
    {"5e-1", 0.5},
    {"5E+1", 50},
    {"1.5D+02", 1.5},
    {"0x1A", 0},
    {"-0", kNegZero},
    {"-0.0", kNegZero},
    {"0e999999", 0},
    {"-1e400", -kInf},
    // Twenty digits: the 20th is dropped without rounding.
    {"12345678901234567899", 12345678901234567890.0},
    {"0.000000000000000000000000000001", 1e-30},
    {"1e99999999999999999999999", kInf},
    {"1e-99999999999999999999999", 0},
    {"179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497791.9999999", 1.7976931348623157e308},
    {"4.9406564584124655e-324", 0x1p-1074},
    // The shortest text of the smallest double lies just below it: zero.
    {"4.9406564584124654e-324", 0},
    {"2.4703282292062328e-324", 0},
    {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
};

// Whether each field had a number of its own, for the input warnings. The
// values themselves are the worked lines' above.
TEST(ParsePointLine, Shape) {
  using S = PointLineShape;
  const std::pair<const char*, S> cases[] = {
      {"1 2 3", S::ThreeNumbers},
      {"1;2;3;4", S::ThreeNumbers},
      {"1,\t2,\t3", S::ThreeNumbers},
      {"\t1 2 3", S::ThreeNumbers},
      {"1.5m 2m 3m", S::ThreeNumbers},
      {"+INF -INF +NAN", S::ThreeNumbers},
      {"1 2 3\r", S::ThreeNumbers},
      {"", S::FewerNumbers},
      {"x y z", S::FewerNumbers},
      {"1 2 x", S::FewerNumbers},
      {"INF 2 3", S::FewerNumbers},
      {"1\t2\t3", S::FewerNumbers},
      {"1 2", S::FewerNumbers},
      {"1 2 ", S::FewerNumbers},
      {" 1 2 3", S::FewerNumbers},
      {"1  2 3", S::FewerNumbers},
      {"1 2  3", S::FewerNumbers},
      {"1, 2, 3", S::FewerNumbers},
      {"1,,2,3", S::FewerNumbers},
      {"1,5 2,5 3,5", S::MixedSeparators},
      {"1;2,3", S::MixedSeparators},
  };
  for (const auto& [line, shape] : cases) {
    EXPECT_EQ(ParsePointLine(line), shape) << '"' << line << '"';
  }
}

TEST(ReadNumber, Syntax) {
  for (const NumberCase& c : kNumberCases) {
    EXPECT_TRUE(SameBits(c.value, ReadNumber(c.text))) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace quarnel
