// The fixed texts spelled from a number's written digits: held exactly
// where they are the texts of the exact rounding steps, and carried from
// the line to the output in the order of x, y and z.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "number_text.h"
#include "point_fields.h"
#include "read_number.h"
#include "support/written_decimal_check.h"

namespace quarnel {
namespace {

std::string Spelled(WrittenDecimal written) {
  char text[kMaxFixedTextLength];
  return {text, WriteFixed(text, written)};
}

// Each text: whether its decimal is held and, if so, the text it spells,
// which must also be the exact text of the double read.
TEST(WrittenDecimal, HeldWhereTheTextIsTheWrittenNumber) {
  const struct {
    const char* input;
    const char* text;  // nullptr: not held, formatted the exact way
  } cases[] = {
      {"540123.45", "540123.450000"},
      {"-2.25", "-2.250000"},
      {"00012", "12.000000"},
      {".5", "0.500000"},
      {"5.", "5.000000"},
      {"-0.0", "0.000000"},           // a zero is never signed
      {"0e999", "0.000000"},          // any zero
      {"0.000001", "0.000001"},       // its double lies just below
      {"-0.000001", "-0.000001"},
      {"0.001", "0.001000"},          // a power of ten below one
      {"0.1", "0.100000"},
      {"2.675", "2.675000"},
      {"999999999999999", "999999999999999.000000"},  // 15 digits, the top
      {"99999999999999.9", "99999999999999.900000"},
      {"999999999.999999", "999999999.999999"},       // 15 digits, 6 decimals
      {"1.5e2", "150.000000"},         // an exponent that leaves a plain number
      {"15E-7", nullptr},              // a seventh decimal
      {"1e14", "100000000000000.000000"},
      {"1e15", nullptr},               // scientific layout
      {"1000000000000000", nullptr},
      {"9999999999.999999", nullptr},  // 16 digits
      {"123456789012.3400", nullptr},  // 16 written, though the value has 14
      {"1003941789.248855", nullptr},  // the rounding steps differ from the digits
      {"0.0000005", nullptr},
      {"12345678901234567890", nullptr},
      {"+INF", nullptr},
      {"-NAN", nullptr},
      {"abc", nullptr},
  };
  for (const auto& c : cases) {
    const DecimalScan scan = ScanDecimal(c.input);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(scan.value),
              std::bit_cast<std::uint64_t>(ReadNumber(c.input)))
        << c.input;
    EXPECT_EQ(scan.end, ScanNumber(c.input).end) << c.input;
    ASSERT_EQ(scan.written.held(), c.text != nullptr) << c.input;
    if (c.text == nullptr) continue;
    EXPECT_EQ(Spelled(scan.written), c.text) << c.input;
    EXPECT_EQ(FormatFixed(scan.value), c.text) << c.input;
  }
}

// Seeded texts of every shape, many at the edges the proof leans on.
TEST(WrittenDecimal, SpellsTheExactTextOfRandomNumbers) {
  const testing::SpelledRun run = testing::CheckSpelledTexts(20261218, 1'000'000);
  EXPECT_FALSE(run.mismatch) << *run.mismatch;
  EXPECT_GT(run.held, 300'000u);  // the generator reaches the held kind often
}

// Every power of ten and every number just below one, with up to six
// decimals: where the double falls on the other side of the power.
TEST(WrittenDecimal, SpellsTheExactTextAroundPowersOfTen) {
  for (int integerDigits = 0; integerDigits <= 15; ++integerDigits) {
    for (int decimals = 0; decimals <= 6 && integerDigits + decimals <= 15; ++decimals) {
      std::string nines = std::string(static_cast<std::size_t>(integerDigits), '9');
      if (nines.empty()) nines = "0";
      if (decimals > 0) nines += "." + std::string(static_cast<std::size_t>(decimals), '9');
      const std::string power = "1e" + std::to_string(integerDigits - decimals);
      for (const std::string& text : {nines, "-" + nines, power}) {
        const testing::SpelledCheck check = testing::CheckSpelledText(text);
        EXPECT_FALSE(check.mismatch) << *check.mismatch;
      }
    }
  }
}

// The usual line hands each field's written number to its own value; the
// lines read by the general rules hand none.
TEST(WrittenDecimal, ReadPointFieldsCarriesEachFieldsNumber) {
  const std::string line = "1.5 -22.25;300";
  const PointRead read = ReadPointFields(line.c_str(), line.size());
  ASSERT_EQ(read.verdict, LineVerdict::PointMixedSeparators);
  EXPECT_EQ(Spelled(read.written[0]), "1.500000");
  EXPECT_EQ(Spelled(read.written[1]), "-22.250000");
  EXPECT_EQ(Spelled(read.written[2]), "300.000000");

  const std::string padded = "  1.5 2 3  ";
  const PointRead general = ReadPointFields(padded.c_str(), padded.size());
  ASSERT_EQ(general.verdict, LineVerdict::Point);
  for (const WrittenDecimal& w : general.written) EXPECT_FALSE(w.held());
}

}  // namespace
}  // namespace quarnel
