// The integer arithmetic against the x87's long double, bit for bit; built
// only where long double is the x87 format. bench/soft_extended_soak runs
// the same checks on hundreds of millions of operands.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "soft_extended.h"
#include "support/soft_differential.h"

namespace quarnel {
namespace {

constexpr std::uint64_t kSeed = 20261216;
constexpr std::uint64_t kCasesPerOperation = 600000;

TEST(SoftExtendedAgainstX87, EveryOperation) {
  for (const testing::SoftOperation& op : testing::SoftOperations()) {
    const auto failure = op.check(kSeed, kCasesPerOperation);
    EXPECT_FALSE(failure.has_value()) << op.name << ": " << failure.value_or("");
  }
}

// The two forms of each power-of-ten entry, fields and long double literal,
// are one value.
namespace fields {
using Extended = soft::Extended;
#define QUARNEL_POW10(significand, field, hexLiteral) soft::Make(false, field, significand)
#include "pow10_table.inc"
#undef QUARNEL_POW10
}  // namespace fields
namespace literals {
using Extended = long double;
#define QUARNEL_POW10(significand, field, hexLiteral) hexLiteral
#include "pow10_table.inc"
#undef QUARNEL_POW10
}  // namespace literals

TEST(SoftExtendedAgainstX87, PowerOfTenTablesAgree) {
  auto expectSame = [](const auto& f, const auto& l, const char* name) {
    ASSERT_EQ(std::size(f), std::size(l));
    for (std::size_t i = 0; i < std::size(f); ++i) {
      const ExtendedBits fromFields = f[i].bits();
      const ExtendedBits fromLiteral = BitsOfX87(l[i]);
      EXPECT_EQ(fromFields.exponentField, fromLiteral.exponentField) << name << "[" << i << "]";
      EXPECT_EQ(fromFields.significand, fromLiteral.significand) << name << "[" << i << "]";
    }
  };
  expectSame(fields::kPow10Low, literals::kPow10Low, "low");
  expectSame(fields::kPow10Mid, literals::kPow10Mid, "mid");
  expectSame(fields::kPow10High, literals::kPow10High, "high");
}

}  // namespace
}  // namespace quarnel
