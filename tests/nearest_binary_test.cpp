#include "nearest_binary.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "number_text.h"
#include "support/number_samples.h"
#include "support/worked_texts.h"

namespace quarnel {
namespace {

// The float and the double of `v`'s text match what strtof and strtod (which
// round correctly) read from the text itself, bit for bit.
void ExpectValuesOfTheText(Extended v) {
  const std::string text = FormatFixed(v);
  const FixedDecimal decimal = FixedTextValue(v);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(NearestFloat(decimal)),
            std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr)))
      << text;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(NearestDouble(decimal)),
            std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr)))
      << text;
}

TEST(NearestBinary, ValuesOfTheTextNotOfTheNumberFormatted) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    double value;
    const char* text;
    float asFloat;
    double asDouble;
  };
  const Case cases[] = {
      // The text is a tie between two floats, which goes to the even one;
      // the double it came from lies above the tie.
      {540000.0312504, "540000.031250", 540000.0f, 540000.03125},
      {-5514700.2500004, "-5514700.250000", -5514700.0f, -5514700.25},
      // 15 significant digits: the double of the text is not the double read.
      {123456789012.3456789, "123456789012.346000", 123456789012.346f, 123456789012.346},
      // The double nearest to the text lies exactly halfway between two
      // floats, and the text below it (above it): rounding the double again
      // would go to the even float, up (down).
      {5.07060935223638e30, "5.07060935223638E30", 0x1.000016p+102f, 5.07060935223638e30},
      {5.07061116562511e30, "5.07061116562511E30", 0x1.00001ep+102f, 5.07061116562511e30},
      // Beyond the range: an infinity of the text's sign.
      {1e39, "1E39", kInf, 1e39},
      {-1e39, "-1E39", -kInf, -1e39},
      {1.7976931348623157e308, "1.79769313486232E308", kInf,
       std::numeric_limits<double>::infinity()},
      // A negative value whose text is zero: no sign.
      {-0.0000001, "0.000000", 0.0f, 0.0},
      {-kInf, "-INF", -kInf, -std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(FormatFixed(c.value), c.text);
    const FixedDecimal decimal = FixedTextValue(c.value);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(NearestFloat(decimal)),
              std::bit_cast<std::uint32_t>(c.asFloat));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(NearestDouble(decimal)),
              std::bit_cast<std::uint64_t>(c.asDouble));
  }
  EXPECT_TRUE(std::isnan(NearestFloat(FixedTextValue(std::nan("")))));
  EXPECT_TRUE(std::isnan(NearestDouble(FixedTextValue(-std::nan("")))));
}

// The worked texts, then seeded values over every magnitude that gives a
// fixed text, past 1E15 (scientific texts), past 10^22 (where one exact
// product no longer does) and past the float range, and the differences a
// normalising run formats.
TEST(NearestBinary, AgreesWithACorrectReadingOfTheText) {
  for (const testing::WorkedText& c : testing::kWorkedTexts) ExpectValuesOfTheText(c.value);
  testing::Rng rng(20261216);
  for (int i = 0; i < 40000; ++i) {
    ExpectValuesOfTheText(testing::RandomDouble(rng, -22, 50));
    ExpectValuesOfTheText(testing::RandomDouble(rng, 50, 140));
    ExpectValuesOfTheText(testing::RandomFiniteDouble(rng));
    const double minimum = testing::RandomDouble(rng, 18, 24);
    ExpectValuesOfTheText(Difference(minimum + testing::RandomDouble(rng, -10, 14), minimum));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace quarnel
