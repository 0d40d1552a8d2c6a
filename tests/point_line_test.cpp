#include "point_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "point_fields.h"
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

// One line under both rules: what the literal rules leave in the point
// values (kKept: the value from before the line), and what the default
// rules make of it (a point and its values, or why it is skipped).
using V = LineVerdict;
struct LineCase {
  std::string line;
  double x, y, z;          // literal rules
  V verdict;               // default rules
  double fx = 0, fy = 0, fz = 0;  // default rules, for a point
};

const LineCase kLineCases[] = {
    // Well-formed lines: both rules give the same point.
    {"1 2 3", 1, 2, 3, V::Point, 1, 2, 3},
    {"1,2,3", 1, 2, 3, V::Point, 1, 2, 3},
    {"1;2;3", 1, 2, 3, V::Point, 1, 2, 3},
    {"1.5;-2.25e1;+3E-1", 1.5, -22.5, 0.3, V::Point, 1.5, -22.5, 0.3},
    {"1 2 3\r", 1, 2, 3, V::Point, 1, 2, 3},
    {"1 2 3 4", 1, 2, 3, V::Point, 1, 2, 3},
    {"00012 0.000 -0.0", 12, 0, kNegZero, V::Point, 12, 0, kNegZero},
    {"9007199254740993 9007199254740993.0000001 5e-324", 9007199254740992.0,
     9007199254740992.0, 0x1p-1074, V::Point, 9007199254740992.0, 9007199254740992.0, 0x1p-1074},
    // Runs of blanks, tabs, separators with blanks around them.
    {"1, 2, 3", 1, 2, 2, V::Point, 1, 2, 3},
    {"1  2  3", 1, 2, 2, V::Point, 1, 2, 3},
    {" 1 2 3", 1, 1, 2, V::Point, 1, 2, 3},
    {"1\t2\t3", 1, kKept, kKept, V::Point, 1, 2, 3},
    {"1,\t2,\t3", 1, 2, 3, V::Point, 1, 2, 3},
    {"  10.5    20.25   -3.0   0.25  7", 10.5, 10.5, 10.5, V::Point, 10.5, 20.25, -3},
    {"\t1 ;2 ; 3\t\r", 1, 0, 2, V::Point, 1, 2, 3},
    {"1 2 3 \r", 1, 2, 3, V::Point, 1, 2, 3},
    {"\xEF\xBB\xBF" "1 2 3", 0, 2, 3, V::Point, 1, 2, 3},
    // x y z and more columns: intensity, colours, text.
    {"1 2 3 250 128 0", 1, 2, 3, V::Point, 1, 2, 3},
    {"1,2,3,ground", 1, 2, 3, V::Point, 1, 2, 3},
    // Mixed separators: decimal commas, likely.
    {"1,5 2,5 3,5", 1, 5, 2, V::PointMixedSeparators, 1, 5, 2},
    {"1 2 3,5", 1, 2, 3, V::PointMixedSeparators, 1, 2, 3},
    {"1;2,3", 1, 2, 3, V::PointMixedSeparators, 1, 2, 3},
    // Empty fields and too few.
    {"1,,2,3", 1, 0, 2, V::FewerValues},
    {"1;;", 1, 0, 0, V::FewerValues},
    {",1,2,3", 0, 1, 2, V::FewerValues},
    {"1 2", 1, 2, kKept, V::FewerValues},
    {"1 2 ", 1, 2, 0, V::FewerValues},
    {"1,2,", 1, 2, 0, V::FewerValues},
    {"1", 1, kKept, kKept, V::FewerValues},
    // Empty lines.
    {"", 0, kKept, kKept, V::Empty},
    {"   ", 0, 0, 0, V::Empty},
    {"\t\r", 0, kKept, kKept, V::Empty},
    // Headers and text.
    {"x y z", 0, 0, 0, V::Text},
    {"X,Y,Z", 0, 0, 0, V::Text},
    {"X Y Primary Secondary Weight", 0, 0, 0, V::Text},
    {"# comment 1 2 3", 0, 0, 1, V::Text},
    {"-", kNegZero, kKept, kKept, V::Text},
    {"- 5 -x", kNegZero, 5, kNegZero, V::Text},
    {"12.5m 3 4", 12.5, 3, 4, V::Text},
    {"1.2.3 -0 0e999999", 1.2, kNegZero, 0, V::Text},
    {"1.#QNAN 2 3", 1, 2, 3, V::Text},
    {"1.5D+02 5e 5e+", 1.5, 5, 5, V::Text},
    {"0x1A .5 5.", 0, 0.5, 5, V::Text},
    {"1 x", 1, 0, kKept, V::Text},
    // Bytes above 0x7F are ordinary characters, never separators.
    {"1\xA0" "2 3", 1, 3, kKept, V::Text},
    // 0x1A is an ordinary character too; a VT is no separator.
    {"1 \x1A 3", 1, 0, 3, V::Text},
    {"1 \v2 3", 1, 2, 3, V::Text},
    // Not a number and infinity, in every spelling: nodata.
    {"+INF -INF +NAN", kInf, -kInf, kNaN, V::NotFinite},
    {"INF inf +Inf", 0, 0, 0, V::NotFinite},
    {"+INFINITY -NAN 1", kInf, kNegNaN, 1, V::NotFinite},
    {"1 2 NaN", 1, 2, 0, V::NotFinite},
    {"1\t2\tnan", 1, kKept, kKept, V::NotFinite},
    {"-Infinity,2,3", kNegZero, 2, 3, V::NotFinite},
    {"nan x 3", 0, 0, 3, V::Text},
    {"nanx 1 2", 0, 1, 2, V::Text},
    // Beyond what a VTK file of floats holds.
    {"1e400 1e-400 -1e400", kInf, 0, -kInf, V::NotFinite},
    {"2e308 1.79769313486231585e308 3e-324", kInf, 1.7976931348623157e308, 0, V::NotFinite},
    {"4e38 1 1", 4e38, 1, 1, V::BeyondFloat},
    {"1 -3.5e38 1", 1, -3.5e38, 1, V::BeyondFloat},
    {"3.4028234663852886e38 1e-50 -3.4028234663852886e38", 3.4028234663852886e38, 1e-50,
     -3.4028234663852886e38, V::Point, 3.4028234663852886e38, 1e-50, -3.4028234663852886e38},
};

TEST(PointLine, BothRules) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE("line '" + c.line + "'");
    PointValues point{kKept, kKept, kKept};
    ParsePointLine(c.line.c_str(), point);
    EXPECT_TRUE(SameBits(c.x, point.x)) << "literal x";
    EXPECT_TRUE(SameBits(c.y, point.y)) << "literal y";
    EXPECT_TRUE(SameBits(c.z, point.z)) << "literal z";

    const PointRead read = ReadPointFields(c.line.c_str(), c.line.size());
    EXPECT_EQ(static_cast<int>(read.verdict), static_cast<int>(c.verdict)) << "verdict";
    if (IsPoint(c.verdict) && IsPoint(read.verdict)) {
      EXPECT_TRUE(SameBits(c.fx, read.x)) << "x";
      EXPECT_TRUE(SameBits(c.fy, read.y)) << "y";
      EXPECT_TRUE(SameBits(c.fz, read.z)) << "z";
    }
  }
}

// The default rules read a field by the number reader, to the last bit:
// every number of the reader's table, standing alone in a field, gives the
// same value as the literal rules.
TEST(PointLine, DefaultRulesReadNumbersAsTheLiteralOnes) {
  for (const char* number : {"5", "5.", ".5", "-0", "1e-400", "12345678901234567899",
                             "0.000000000000000000000000000001", "4.9406564584124655e-324",
                             "2.2250738585072011e-308", "-1.7976931348623157e30"}) {
    for (const char* separator : {" ", ",", ";"}) {
      const std::string line =
          std::string(number) + separator + number + separator + number;
      PointValues literal;
      ParsePointLine(line.c_str(), literal);
      const PointRead read = ReadPointFields(line.c_str(), line.size());
      ASSERT_EQ(read.verdict, LineVerdict::Point) << line;
      EXPECT_TRUE(SameBits(literal.x, read.x)) << line;
      EXPECT_TRUE(SameBits(literal.y, read.y)) << line;
      EXPECT_TRUE(SameBits(literal.z, read.z)) << line;
    }
  }
}

TEST(ParsePointLine, KeepsMissingValuesFromEarlierLines) {
  PointValues point;
  ParsePointLine("1 2 3", point);
  ParsePointLine("4 5", point);
  EXPECT_EQ(point.z, 3);
  ParsePointLine("6", point);
  EXPECT_EQ(point.x, 6);
  EXPECT_EQ(point.y, 5);
  EXPECT_EQ(point.z, 3);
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
    PointValues point;
    EXPECT_EQ(ParsePointLine(line, point), shape) << '"' << line << '"';
  }
}

TEST(ReadNumber, Syntax) {
  for (const NumberCase& c : kNumberCases) {
    EXPECT_TRUE(SameBits(c.value, ReadNumber(c.text))) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace quarnel
