#include "number_text.h"

#include "support/worked_texts.h"

#include <gtest/gtest.h>

#include <cmath>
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
