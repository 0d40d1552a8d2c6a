// a * b + c rounded once: the cases where one rounding and two differ, ties,
// cancellation, subnormal and overflowing results, and (where the C library's
// fma is rounded once, as glibc's is) random operands against it.
#include "fused_multiply_add.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace quarnel {
namespace {

struct Case {
  double a, b, c, expected;
};

// Expected values as a correctly rounded fma gives them.
const Case kCases[] = {
    {0x1.999999999999ap-4, 0x1.4p+3, -0x1p+0, 0x1p-54},  // 0.1 * 10 - 1: the product's error
    {0x1.0000000000001p+0, 0x1.fffffffffffffp-1, -0x1p+0, 0x1.ffffffffffffep-54},
    {0x1p-1022, 0x1p-30, 0x0.0000000000001p-1022, 0x0.0000000400001p-1022},  // subnormal
    {0x1.8p+1, 0x1p-1, 0x1p-60, 0x1.8p+0},                   // an addend far below
    {0x1.1ccf385ebc8ap+1023, 0x1p+1, -0x1.ab36d48e1acfp+1023, 0x1.1ccf385ebc8ap+1022},
    {0x1p-60, 0x1p-60, 0x1p+0, 0x1p+0},
    {0x1.0000000000001p+0, 0x1.8p+0, -0x1p-200, 0x1.8000000000001p+0},  // a tie, tipped down
    {0x1.0000000000001p+0, 0x1.8p+0, 0x1p-200, 0x1.8000000000002p+0},   // and up
    {0x1.0000000000001p+0, 0x1.8p+0, 0x1p+0, 0x1.4000000000001p+1},
    {-0x1p+0, 0x1p+0, 0x1p+0, 0x0p+0},                                  // exact cancellation
    {0x1.0000000000001p+0, 0x1.0000000000001p+0, -0x1.0000000000002p+0, 0x1p-104},
    {0x1.6666666666666p-2, 0x1.8p+1, 0x1.999999999999ap-5, 0x1.1999999999999p+0},
    {0x1.8p+0, 0x1.6666666666666p-1, 0x1.5bda1p+18, 0x1.5bda533333333p+18},  // a grid's x
    {-0x1.4p+1, 0x1.56e1fc2f8f359p-997, 0x0.00000000007e8p-1022, -0x1.ac9a7b3b7302fp-996},
    {0x1.fffffffffffffp+1023, 0x1p+0, 0x1p+970, std::numeric_limits<double>::infinity()},
    {0x1p+1000, 0x1p+100, -std::numeric_limits<double>::infinity(),
     -std::numeric_limits<double>::infinity()},  // a product beyond range, kept exact
    {-0x1p-1000, 0x1p-100, 0x0p+0, -0x0p+0},     // rounds to a zero with the product's sign
};

TEST(FusedMultiplyAdd, RoundsOnce) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.a << " * " << c.b << " + " << c.c);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(FusedMultiplyAdd(c.a, c.b, c.c)),
              std::bit_cast<std::uint64_t>(c.expected));
  }
}

#if defined(__GLIBC__)
TEST(FusedMultiplyAdd, AgreesWithTheLibrarysOnRandomOperands) {
  std::mt19937_64 random(20261218);
  const auto operand = [&random] {
    // Significands of every kind, exponents near each other and far apart.
    const double significand = std::bit_cast<double>((random() & 0x000FFFFFFFFFFFFFu) | 0x3FF0000000000000u);
    const int exponent = static_cast<int>(random() % 200) - 100 + ((random() & 7) == 0 ? 900 : 0);
    return std::ldexp((random() & 1) != 0 ? -significand : significand,
                      (random() & 15) == 0 ? exponent - 1100 : exponent);
  };
  for (int i = 0; i < 200000; ++i) {
    const double a = operand(), b = operand(), c = operand();
    const double expected = std::fma(a, b, c);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(FusedMultiplyAdd(a, b, c)), std::bit_cast<std::uint64_t>(expected))
        << std::hexfloat << a << " * " << b << " + " << c;
  }
}
#endif

}  // namespace
}  // namespace quarnel
