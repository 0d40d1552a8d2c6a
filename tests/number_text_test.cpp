#include "number_text.h"

#include "support/worked_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace quarnel {
namespace {

TEST(FormatFixed, WorkedValues) {
  for (const testing::WorkedText& c : testing::kWorkedTexts) {
    EXPECT_EQ(FormatFixed(c.value), c.text);
  }
}

TEST(FormatFixed, ExtendedOnlyValues) {
  // Values no double holds: the extremes of the extended range, and
  // encodings the arithmetic does not accept.
  const Extended largest = EncodeExtended({false, 0x7FFE, ~0ull});
  EXPECT_EQ(FormatFixed(largest), "1.18973149535723E4932");
  EXPECT_EQ(FormatFixed(EncodeExtended({false, 1, 1ull << 63})), "0.000000");  // smallest normal
  EXPECT_EQ(FormatFixed(EncodeExtended({false, 0, 1})), "0.000000");  // smallest subnormal
  const Extended unnormal = EncodeExtended({false, 0x3FFF, 0x4000000000000000ull});
  EXPECT_EQ(FormatFixed(unnormal), "NAN");
  const Extended pseudoInfinity = EncodeExtended({true, 0x7FFF, 0});
  EXPECT_EQ(FormatFixed(pseudoInfinity), "-INF");
}

TEST(FormatFixed, NeverLongerThanItsLimit) {
  const Extended values[] = {-123456789012345.4, -0.000001, -1.7976931348623157e308,
                             EncodeExtended({true, 0x7FFE, ~0ull})};
  for (Extended v : values) EXPECT_LE(FormatFixed(v).size(), kMaxFixedTextLength);
}

// The texts of an output of doubles: the shortest that read back to the
// very double, in the C locale's form, the non-finite ones as WriteFixed's.
TEST(FormatShortest, ReadsBackToTheSameDouble) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {-0.0, "-0"},
      {2.0, "2"},
      {540000.0312504, "540000.0312504"},
      {123456789012.3456789, "123456789012.34567"},
      {1e-7, "1e-07"},
      {1e39, "1e+39"},
      {-1.7976931348623157e308, "-1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const auto& c : cases) {
    const std::string text = FormatShortest(c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), kMaxShortestTextLength);
    if (std::isfinite(c.value)) {
      EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
    }
  }
}

// A normalised difference has a 64-bit significand: kept as a double, it
// is rounded once more, to nearest, and stays finite below 2^1024.
TEST(DoubleOf, RoundsADifferenceOnce) {
  EXPECT_EQ(DoubleOf(Extended{0.1}), 0.1);
  EXPECT_EQ(DoubleOf(Difference(8176368.0037065, -4812919.713)), 12989287.7167065);
  // 1 + 2^-53 + 2^-60 is nearer 1 + 2^-52 than 1: no tie to break.
  EXPECT_EQ(DoubleOf(Difference(1.0 + 0x1p-52, 0x1p-53 - 0x1p-60)), 1.0 + 0x1p-52);
  EXPECT_EQ(DoubleOf(Difference(0x1p-1074, 0x1p-1074)), 0.0);
  EXPECT_EQ(DoubleOf(Difference(1e308, -1e308)), std::numeric_limits<double>::infinity());
  EXPECT_EQ(DoubleOf(Difference(-1e308, 1e308)), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(DoubleOf(Difference(1.7e308, -1e300)), 1.7e308 + 1e300);
  EXPECT_TRUE(std::isnan(DoubleOf(Difference(std::numeric_limits<double>::infinity(),
                                             std::numeric_limits<double>::infinity()))));
}

TEST(FormatCount, Extremes) {
  EXPECT_EQ(FormatCount(0), "0");
  EXPECT_EQ(FormatCount(7), "7");
  EXPECT_EQ(FormatCount(10), "10");
  EXPECT_EQ(FormatCount(99), "99");
  EXPECT_EQ(FormatCount(100), "100");
  EXPECT_EQ(FormatCount(1000000), "1000000");
  EXPECT_EQ(FormatCount(4294967295u), "4294967295");
}

}  // namespace
}  // namespace quarnel
