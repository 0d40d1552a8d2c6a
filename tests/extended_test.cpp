#include "extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quarnel {
namespace {

// The arithmetic must run with a 64-bit significand, rounding to nearest
// with ties to even: a process whose x87 control word says otherwise would
// write other bytes.
TEST(ExtendedArithmetic, SixtyFourBitSignificandTiesToEven) {
  volatile Extended one = 1;
  EXPECT_NE(one + 0x1p-63L, one);                        // 64 bits are kept
  EXPECT_EQ(one + 0x1p-64L, one);                        // a tie rounds to even (down)
  EXPECT_EQ(one + 0x1.8p-63L, one + 0x1p-62L);           // a tie rounds to even (up)
  EXPECT_EQ(one + 0x1.000002p-64L, one + 0x1p-63L);      // above half rounds up
  EXPECT_EQ(-(one + 0x1.000002p-64L), -(one + 0x1p-63L));
}

TEST(PowerOfTen, ExactUpTo27) {
  // 10^27 = 2^27 * 5^27 and 5^27 < 2^64: every power up to it is exact.
  Extended exact = 1;
  for (int n = 0; n <= 27; ++n) {
    EXPECT_EQ(PowerOfTen(n), exact) << n;
    exact *= 10;
  }
}

TEST(PowerOfTen, LeavesTheRangeAsInfinity) {
  EXPECT_TRUE(std::isinf(PowerOfTen(5000)));
  EXPECT_TRUE(std::isinf(PowerOfTen(1000000)));
  EXPECT_TRUE(std::isfinite(PowerOfTen(4931)));
}

TEST(ScaleByPowerOfTen, MultipliesAndDividesMagnitude) {
  EXPECT_EQ(ScaleByPowerOfTen(-1.5L, 2), 150.0L);
  EXPECT_EQ(ScaleByPowerOfTen(150.0L, -2), 1.5L);
  EXPECT_EQ(ScaleByPowerOfTen(3.0L, 0), 3.0L);
}

TEST(RoundToInteger, TiesToEven) {
  EXPECT_EQ(RoundToInteger(0.5L), 0.0L);
  EXPECT_EQ(RoundToInteger(1.5L), 2.0L);
  EXPECT_EQ(RoundToInteger(2.5L), 2.0L);
  EXPECT_EQ(RoundToInteger(2.5000001L), 3.0L);
}

TEST(NarrowMagnitudeToDouble, FollowsTheReadersRules) {
  constexpr double kMax = std::numeric_limits<double>::max();
  struct Case {
    Extended in;
    double out;
  };
  const Case cases[] = {
      {0x1p1024L, std::numeric_limits<double>::infinity()},
      {0x1.fffffffffffffffep1023L, kMax},  // rounds toward zero near the top
      {0x1.fffffffffffff8p1023L, kMax},    // a tie that would round to infinity
      {0x1.00000000000008p1023L, 0x1p1023},  // tie toward zero in this band
      {0x1p-1074L, 0x1p-1074},
      {0x1.8p-1075L, 0.0},  // below the smallest subnormal: zero, not rounded up
      {0x1.8p-1074L, 0x1p-1073},  // ties to even among subnormals
      {0x1.00000000000008p0L, 1.0},  // tie to even
      {0x1.00000000000018p0L, 0x1.0000000000002p0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NarrowMagnitudeToDouble(c.in), c.out) << static_cast<double>(c.in);
  }
}

TEST(ExtendedBits, RoundTrip) {
  const Extended values[] = {0.0L, -0.0L, 1.0L, -2.5L, 0x1p-16445L,
                             std::numeric_limits<Extended>::infinity()};
  for (Extended v : values) {
    const ExtendedBits bits = DecodeExtended(v);
    const Extended back = EncodeExtended(bits);
    EXPECT_EQ(std::signbit(back), std::signbit(v));
    EXPECT_EQ(back, v);
  }
  const ExtendedBits one = DecodeExtended(1.0L);
  EXPECT_EQ(one.exponentField, kExtendedBias);
  EXPECT_EQ(one.significand, 0x8000000000000000ull);
  EXPECT_FALSE(one.negative);
}

}  // namespace
}  // namespace quarnel
