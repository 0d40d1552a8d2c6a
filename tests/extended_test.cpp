#include "extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quarnel {
namespace {

// 1.<fraction bits> * 2^exponent with the 64-bit significand written out.
Extended Value(int exponent, std::uint64_t significand, bool negative = false) {
  return EncodeExtended({negative, static_cast<std::uint16_t>(exponent + kExtendedBias),
                         significand});
}

#if !QUARNEL_SOFT_ARITHMETIC
// The x87 arithmetic must run with a 64-bit significand, rounding to nearest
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
#endif

TEST(ExtendedArithmetic, ProductsAndQuotientsRoundToNearestEven) {
  // (2^63 + 1) * 3 and (2^63 + 3) * 3 need 65 bits and end in a half: the
  // first rounds up to the even neighbour, the second down.
  const Extended three = ExtendedFromInteger(3);
  EXPECT_EQ(ExtendedFromInteger(0x8000000000000001ull) * three, Value(64, 0xC000000000000002ull));
  EXPECT_EQ(ExtendedFromInteger(0x8000000000000003ull) * three, Value(64, 0xC000000000000004ull));
  EXPECT_EQ(ExtendedFromInteger(~0ull) * three, Value(65, 0xBFFFFFFFFFFFFFFFull));  // below half
  EXPECT_EQ(Extended(1.0) / Extended(3.0), Value(-2, 0xAAAAAAAAAAAAAAABull));  // up
  EXPECT_EQ(Extended(2.0) / Extended(3.0), Value(-1, 0xAAAAAAAAAAAAAAABull));
  EXPECT_EQ(Extended(1.0) / Extended(10.0), Value(-4, 0xCCCCCCCCCCCCCCCDull));
}

TEST(ExtendedArithmetic, DifferenceOfDoublesIsRoundedOnce) {
  // 2^64 apart in scale: the smaller one survives only as a rounding.
  EXPECT_EQ(Difference(1.0, 0x1p-64), Value(-1, ~0ull));         // just below 1
  EXPECT_EQ(Difference(1.0, -0x1p-64), Extended(1.0));           // a tie, kept even
  EXPECT_EQ(Difference(1.0, -0x1.8p-64), Value(0, 0x8000000000000001ull));
  EXPECT_EQ(Difference(0x1p-1074, 0x1p-1073), Extended(-0x1p-1074));
  // Zeros: only -0 - +0 is negative; x - x is +0.
  EXPECT_FALSE(DecodeExtended(Difference(0.0, 0.0)).negative);
  EXPECT_TRUE(DecodeExtended(Difference(-0.0, 0.0)).negative);
  EXPECT_FALSE(DecodeExtended(Difference(-3.5, -3.5)).negative);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Difference(1.0, -kInf), kExtendedInfinity);
  EXPECT_EQ(DecodeExtended(Difference(kInf, kInf)).exponentField, kExtendedExponentMax);
  EXPECT_NE(DecodeExtended(Difference(kInf, kInf)).significand << 1, 0u);  // NaN
}

TEST(PowerOfTen, ExactUpTo27) {
  // 10^27 = 2^27 * 5^27 and 5^27 < 2^64: every power up to it is exact.
  Extended exact = ExtendedFromInteger(1);
  for (int n = 0; n <= 27; ++n) {
    EXPECT_EQ(PowerOfTen(n), exact) << n;
    exact = exact * ExtendedFromInteger(10);
  }
}

TEST(PowerOfTen, LeavesTheRangeAsInfinity) {
  EXPECT_EQ(PowerOfTen(5000), kExtendedInfinity);
  EXPECT_EQ(PowerOfTen(1000000), kExtendedInfinity);
  EXPECT_LT(PowerOfTen(4931), kExtendedInfinity);
}

TEST(ScaleByPowerOfTen, MultipliesAndDividesMagnitude) {
  EXPECT_EQ(ScaleByPowerOfTen(-1.5, 2), Extended(150.0));
  EXPECT_EQ(ScaleByPowerOfTen(150.0, -2), Extended(1.5));
  EXPECT_EQ(ScaleByPowerOfTen(3.0, 0), Extended(3.0));
  // Past the table's range: nothing finite is left, either way.
  EXPECT_EQ(ScaleByPowerOfTen(1.0, 6000), kExtendedInfinity);
  EXPECT_EQ(ScaleByPowerOfTen(1.0, -6000), Extended(0.0));
}

TEST(RoundToInteger, TiesToEven) {
  EXPECT_EQ(RoundToInteger(0.5), Extended(0.0));
  EXPECT_EQ(RoundToInteger(1.5), Extended(2.0));
  EXPECT_EQ(RoundToInteger(2.5), Extended(2.0));
  EXPECT_EQ(RoundToInteger(2.5000001), Extended(3.0));
  EXPECT_EQ(RoundToInteger(0.25), Extended(0.0));
  // Just below 2^63 the last bit is a half; from 2^63 on values are integers.
  EXPECT_EQ(RoundToInteger(Value(62, ~0ull)), Value(63, 1ull << 63));
  EXPECT_EQ(RoundToInteger(Value(62, ~1ull)), Value(62, ~1ull));
  EXPECT_EQ(RoundToInteger(Value(62, 0xFFFFFFFFFFFFFFFDull)), Value(62, 0xFFFFFFFFFFFFFFFCull));
  EXPECT_EQ(RoundToInteger(Value(63, ~0ull)), Value(63, ~0ull));
  EXPECT_EQ(IntegerValue(RoundToInteger(Value(59, 0xDE0B6B3A763FFFF7ull))), 999999999999999999ull);
}

TEST(NarrowMagnitudeToDouble, FollowsTheReadersRules) {
  constexpr double kMax = std::numeric_limits<double>::max();
  struct Case {
    Extended in;
    double out;
  };
  const Case cases[] = {
      {Value(1024, 1ull << 63), std::numeric_limits<double>::infinity()},
      {Value(1023, ~0ull), kMax},                       // rounds toward zero near the top
      {Value(1023, 0xFFFFFFFFFFFFFC00ull), kMax},       // a tie that would round to infinity
      {Value(1023, 0x8000000000000400ull), 0x1p1023},   // tie toward zero in this band
      {Value(-1074, 1ull << 63), 0x1p-1074},
      {Value(-1075, 0xC000000000000000ull), 0.0},  // below the smallest subnormal: zero
      {Value(-1074, 0xC000000000000000ull), 0x1p-1073},  // ties to even among subnormals
      {Value(-1023, 0xFFFFFFFFFFFFF800ull), 0x1p-1022},  // rounds up into the normal range
      {Value(0, 0x8000000000000400ull), 1.0},            // tie to even
      {Value(0, 0x8000000000000C00ull), 0x1.0000000000002p0},
      {Value(-16382, 1ull << 63), 0.0},
  };
  for (const Case& c : cases) {
    const ExtendedBits in = DecodeExtended(c.in);
    EXPECT_EQ(NarrowMagnitudeToDouble(c.in), c.out)
        << "exponent field " << in.exponentField << ", significand " << std::hex << in.significand;
  }
}

TEST(ExtendedBits, RoundTrip) {
  const Extended values[] = {0.0, -0.0, 1.0, -2.5, EncodeExtended({false, 0, 1}),
                             kExtendedInfinity};
  for (Extended v : values) {
    const ExtendedBits bits = DecodeExtended(v);
    const Extended back = EncodeExtended(bits);
    EXPECT_EQ(DecodeExtended(back).negative, bits.negative);
    EXPECT_EQ(back, v);
  }
  const ExtendedBits one = DecodeExtended(1.0);
  EXPECT_EQ(one.exponentField, kExtendedBias);
  EXPECT_EQ(one.significand, 0x8000000000000000ull);
  EXPECT_FALSE(one.negative);
}

}  // namespace
}  // namespace quarnel
