// The exact reference models of the number reader and the number text:
// first checked against hand-worked cases, then held against the engine on
// many seeded random inputs, grouped by the kind of input that stresses a
// rounding point.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "extended.h"
#include "number_text.h"
#include "point_line.h"
#include "read_number.h"
#include "support/exact_model.h"
#include "support/worked_texts.h"
#include "support/number_samples.h"

namespace quarnel {
namespace {

using testing::ExtendedFields;
using testing::FieldsOfDouble;
using testing::ModelFormatFixed;
using testing::ModelReadNumber;

constexpr double kInf = std::numeric_limits<double>::infinity();

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

std::string Hex(std::uint64_t bits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// The text with every byte outside printable ASCII written as \xNN; the
// middle of a very long text is left out.
std::string Escaped(const std::string& text) {
  if (text.size() > 200) {
    return Escaped(text.substr(0, 60)) + "...(" + std::to_string(text.size() - 100) +
           " more)..." + Escaped(text.substr(text.size() - 40));
  }
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

ExtendedFields FieldsOf(Extended v) {
  const ExtendedBits bits = DecodeExtended(v);
  return {bits.negative, bits.exponentField, bits.significand};
}

Extended ExtendedOf(const ExtendedFields& f) {
  return EncodeExtended({f.negative, f.exponentField, f.significand});
}

std::string Describe(const ExtendedFields& f) {
  char text[96];
  std::snprintf(text, sizeof text, "sign %d, exponent field 0x%04x, significand 0x%016llx",
                f.negative ? 1 : 0, f.exponentField, static_cast<unsigned long long>(f.significand));
  return text;
}

// The engine's text of v. WriteFixed has room for kMaxFixedTextLength
// characters; a write past that room shows as a note after the text.
std::string EngineText(Extended v) {
  constexpr char kGuard = '\x7F';
  std::array<char, kMaxFixedTextLength + 16> room;
  room.fill(kGuard);
  std::string text(room.data(), WriteFixed(room.data(), v));
  if (std::any_of(room.begin() + kMaxFixedTextLength, room.end(),
                  [](char c) { return c != kGuard; })) {
    text += " (and bytes written past its room)";
  }
  return text;
}

// ---------------------------------------------------------------------------
// The models against hand-worked cases.

TEST(ExactModel, ReadsTheHandWorkedNumbers) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"1.5", 1.5},
      {"-2.25e1", -22.5},
      {"+3E-1", 0.3},
      {" \t5", 5},
      {"+INF", kInf},
      {"+INFINITY", kInf},
      {"-INF", -kInf},
      {"INF", 0},
      {"inf", 0},
      {"+Inf", 0},
      {"1.5D+02", 1.5},
      {"5e", 5},
      {"5e+", 5},
      {"5ex", 5},
      {"0x1A", 0},
      {".5", 0.5},
      {"5.", 5},
      {".", 0},
      {"1.2.3", 1.2},
      {"-0", -0.0},
      {"0e999999", 0},
      {"00012", 12},
      {"0.000", 0},
      {"-0.0", -0.0},
      {"-", -0.0},
      {"- 5", -0.0},
      {"-x", -0.0},
      {"-+5", -0.0},
      {"-inf", -0.0},
      {"+-5", 0},
      {"", 0},
      {"1e400", kInf},
      {"1e-400", 0},
      {"-1e400", -kInf},
      {"2e308", kInf},
      {"1.79769313486231585e308", std::numeric_limits<double>::max()},
      {"3e-324", 0},
      {"5e-324", 0x1p-1074},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740993.0000001", 9007199254740992.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(ModelReadNumber(c.text)), Bits(c.value)) << '"' << c.text << '"';
  }
  EXPECT_EQ(Bits(ModelReadNumber("+NAN")), 0x7FF8000000000000ull);
  EXPECT_EQ(Bits(ModelReadNumber("-NAN")), 0xFFF8000000000000ull);
}

TEST(ExactModel, WritesTheHandWorkedTexts) {
  for (const testing::WorkedText& c : testing::kWorkedTexts) {
    EXPECT_EQ(ModelFormatFixed(FieldsOf(c.value), '.'), c.text) << c.text;
  }
  // Kept in the extended format, not rounded to a double first.
  const Extended difference = Difference(8176368.0037065, -4812919.713);
  EXPECT_EQ(ModelFormatFixed(FieldsOf(difference), '.'), "12989287.716707");
  EXPECT_EQ(ModelFormatFixed(FieldsOfDouble(-2.25), ','), "-2,250000");
  // A zero exponent field reads as zero whatever the significand.
  EXPECT_EQ(ModelFormatFixed({false, 0, 0x8000000000000000ull}, '.'), "0.000000");
}

// ---------------------------------------------------------------------------
// The engine against the models.

constexpr std::uint64_t kSeed = 0x51A7C0DE2024ull;
constexpr int kShownMismatches = 10;

// Counts the inputs of a group and the disagreements among them; fails the
// test when there were any.
class Tally {
 public:
  explicit Tally(const char* what) : what_(what) {}
  Tally(const Tally&) = delete;
  Tally& operator=(const Tally&) = delete;
  ~Tally() {
    EXPECT_EQ(mismatches_, 0) << what_ << " differ for " << mismatches_ << " of " << cases_
                              << " inputs";
  }

  // Counts one input; true when it is a disagreement to show in full.
  bool ShowMismatch(bool same) {
    ++cases_;
    return !same && ++mismatches_ <= kShownMismatches;
  }

 private:
  const char* what_;
  int cases_ = 0;
  int mismatches_ = 0;
};

// The engine's number text against the model, value by value.
class FormatComparison {
 public:
  void Fields(const ExtendedFields& f) {
    const std::string engine = EngineText(ExtendedOf(f));
    const std::string model = ModelFormatFixed(f, '.');
    if (tally_.ShowMismatch(engine == model)) {
      ADD_FAILURE() << Describe(f) << ": engine \"" << engine << "\", model \"" << model
                    << '"';
    }
  }
  void Value(Extended v) { Fields(FieldsOf(v)); }
  // A double goes to the model through its own conversion to the fields.
  void Double(double d) {
    const std::string engine = EngineText(Extended{d});
    const std::string model = ModelFormatFixed(FieldsOfDouble(d), '.');
    if (tally_.ShowMismatch(engine == model)) {
      ADD_FAILURE() << "double " << Hex(Bits(d)) << " (" << std::hexfloat << d
                    << std::defaultfloat << "): engine \"" << engine << "\", model \"" << model
                    << '"';
    }
  }

 private:
  Tally tally_{"texts"};
};

// The engine's number reader against the model, text by text.
class ReadComparison {
 public:
  void Text(const std::string& text) {
    const double engine = ReadNumber(text.c_str());
    const double model = ModelReadNumber(text);
    if (tally_.ShowMismatch(Bits(engine) == Bits(model))) {
      ADD_FAILURE() << "text \"" << Escaped(text) << "\": engine " << Hex(Bits(engine))
                    << " (" << std::setprecision(17) << engine << "), model " << Hex(Bits(model))
                    << " (" << model << ')';
    }
  }

 private:
  Tally tally_{"values"};
};

using testing::ProductTieText;
using testing::RandomDouble;
using testing::RandomExtended;
using testing::RandomFiniteDouble;
using testing::RandomNumberText;
using testing::Rng;
using testing::TextNear;
using testing::TextShape;
using testing::TieTail;
using testing::TieText;

int UniformInt(Rng& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

std::int64_t Uniform64(Rng& rng, std::int64_t lo, std::int64_t hi) {
  return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
}

// Each tie text both as the double and as the extended value nearest to it.
void CheckTieTexts(Rng& rng, FormatComparison& check, int count, int minExponent,
                   int maxExponent) {
  for (int i = 0; i < count; ++i) {
    const int exponent = UniformInt(rng, minExponent, maxExponent);
    const int kept = std::min(std::max(exponent + 6, 0), 15);
    const auto tail = static_cast<TieTail>(i % 3);
    const std::string text = TieText(rng, exponent, kept, tail);
    const double sign = i % 2 == 0 ? 1.0 : -1.0;
    check.Double(sign * std::strtod(text.c_str(), nullptr));
    check.Value(sign * std::strtold(text.c_str(), nullptr));
  }
}

TEST(FormatFixedAgainstModel, DoublesFrom1eMinus8To1e20) {
  Rng rng(kSeed);
  FormatComparison check;
  for (int i = 0; i < 20000; ++i) check.Double(RandomDouble(rng, -27, 66));
}

TEST(FormatFixedAgainstModel, DoublesAround1e15) {
  Rng rng(kSeed + 1);
  FormatComparison check;
  for (int i = 0; i < 20000; ++i) check.Double(RandomDouble(rng, 46, 53));
}

TEST(FormatFixedAgainstModel, DoublesOfEveryMagnitude) {
  Rng rng(kSeed + 2);
  FormatComparison check;
  for (int i = 0; i < 20000; ++i) check.Double(RandomFiniteDouble(rng));
  for (int i = 0; i < 2000; ++i) check.Double(RandomDouble(rng, -1074 + 52, -1000));
  for (int i = 0; i < 2000; ++i) check.Double(RandomDouble(rng, 1000, 1023));
}

TEST(FormatFixedAgainstModel, ExtendedValues) {
  Rng rng(kSeed + 3);
  FormatComparison check;
  // The whole range of the format, and the range of doubles and their differences.
  for (int i = 0; i < 5000; ++i) check.Fields(RandomExtended(rng, 1, 0x7FFE));
  for (int i = 0; i < 10000; ++i) check.Fields(RandomExtended(rng, 16383 - 1100, 16383 + 1100));
  // A zero exponent field is zero, whatever the significand.
  for (int i = 0; i < 100; ++i) check.Fields({i % 2 == 0, 0, rng()});
}

TEST(FormatFixedAgainstModel, DifferencesOfDoubles) {
  Rng rng(kSeed + 4);
  FormatComparison check;
  for (int i = 0; i < 20000; ++i) {
    // Operands of nearby magnitudes, so that the difference keeps the bits
    // that a double would lose.
    const int center = UniformInt(rng, -1000, 1000);
    const double a = RandomDouble(rng, center - 60, center + 60);
    const double b = RandomDouble(rng, center - 60, center + 60);
    check.Value(Difference(a, b));
  }
  for (int i = 0; i < 5000; ++i) {
    const double a = RandomDouble(rng, -30, 50);
    const double b = RandomDouble(rng, -30, 50);
    check.Value(Difference(a, b));
  }
}

TEST(FormatFixedAgainstModel, TiesAtTheSixthDecimal) {
  Rng rng(kSeed + 5);
  FormatComparison check;
  // j + m/128 with m odd: seven decimals ending in 5, an exact tie.
  for (int i = 0; i < 5000; ++i) {
    const std::int64_t j = Uniform64(rng, 0, 999'999'999);
    const std::int64_t m = 2 * Uniform64(rng, 0, 63) + 1;
    check.Double(std::ldexp(static_cast<double>(j * 128 + m), -7) * (i % 2 == 0 ? 1 : -1));
  }
  // The double and the extended value nearest to k.dddddd5.
  for (int i = 0; i < 5000; ++i) {
    const std::string text = std::to_string(Uniform64(rng, 0, 99'999'999)) + "." +
                             std::to_string(Uniform64(rng, 1'000'000, 1'999'999)).substr(1) +
                             "5";
    check.Double(std::strtod(text.c_str(), nullptr));
    check.Value(std::strtold(text.c_str(), nullptr));
  }
  CheckTieTexts(rng, check, 20000, -6, 9);
}

TEST(FormatFixedAgainstModel, TiesAtThe15thSignificantDigit) {
  Rng rng(kSeed + 6);
  FormatComparison check;
  for (int i = 0; i < 5000; ++i) {
    // j + 0.5 with 15 integer digits, and 16-digit integers ending in 5.
    check.Double(static_cast<double>(Uniform64(rng, 100'000'000'000'000, 999'999'999'999'999)) +
                 0.5);
    check.Double(static_cast<double>(
        10 * Uniform64(rng, 100'000'000'000'000, 900'719'925'474'098) + 5));
  }
  CheckTieTexts(rng, check, 20000, 9, 25);
  CheckTieTexts(rng, check, 10000, 26, 308);
}

TEST(ReadNumberAgainstModel, RandomDigitStrings) {
  Rng rng(kSeed + 7);
  ReadComparison check;
  const TextShape shape{.minDigits = 1, .maxDigits = 25, .minExponent = -400, .maxExponent = 400};
  for (int i = 0; i < 30000; ++i) check.Text(RandomNumberText(rng, shape));
}

TEST(ReadNumberAgainstModel, SeventeenToTwentyDigits) {
  Rng rng(kSeed + 8);
  ReadComparison check;
  const TextShape shape{.minDigits = 17, .maxDigits = 20, .minExponent = -30, .maxExponent = 30};
  for (int i = 0; i < 20000; ++i) check.Text(RandomNumberText(rng, shape));
}

TEST(ReadNumberAgainstModel, MagnitudesAround1e15) {
  Rng rng(kSeed + 9);
  ReadComparison check;
  for (int i = 0; i < 20000; ++i) {
    const double value = std::fabs(RandomDouble(rng, 46, 53));
    check.Text(TextNear(rng, value, UniformInt(rng, 15, 22)));
  }
}

TEST(ReadNumberAgainstModel, SubnormalAndOverflowBoundaries) {
  Rng rng(kSeed + 10);
  ReadComparison check;
  // Texts near the boundaries: long double only shapes the inputs here.
  const long double boundaries[] = {
      0x1p-1075L,  0x1p-1074L, 0x1.8p-1074L, 0x1p-1073L, 0x1p-1022L - 0x1p-1075L,
      0x1p-1022L,  0x1p1023L,  0x1.fffffffffffffp1023L,
      0x1.fffffffffffff8p1023L,  // halfway from the largest double to 2^1024
      0x1p1024L,
  };
  std::uniform_real_distribution<double> nudge(-1e-16, 1e-16);
  for (int i = 0; i < 20000; ++i) {
    const long double boundary = boundaries[i % std::size(boundaries)];
    const long double value = boundary * (1 + nudge(rng) * (i % 3 == 0 ? 1e-3L : 1));
    std::string text = TextNear(rng, value, UniformInt(rng, 16, 25));
    if (i % 2 != 0) text.insert(0, 1, '-');
    check.Text(text);
  }
  const TextShape low{.minDigits = 1, .maxDigits = 22, .minExponent = -345, .maxExponent = -300};
  const TextShape high{.minDigits = 1, .maxDigits = 22, .minExponent = 290, .maxExponent = 310};
  for (int i = 0; i < 5000; ++i) {
    check.Text(RandomNumberText(rng, low));
    check.Text(RandomNumberText(rng, high));
  }
}

TEST(ReadNumberAgainstModel, NearHalfwayPointsOfDoubles) {
  Rng rng(kSeed + 11);
  ReadComparison check;
  for (int i = 0; i < 20000; ++i) {
    const double d = std::fabs(i % 4 == 0 ? RandomFiniteDouble(rng) : RandomDouble(rng, -80, 80));
    const double next = std::nextafter(d, std::numeric_limits<double>::infinity());
    if (std::isinf(next)) continue;
    const long double halfway = (static_cast<long double>(d) + next) / 2;  // exact: one bit more
    check.Text(TextNear(rng, halfway, UniformInt(rng, 15, 30)));
  }
}

TEST(ReadNumberAgainstModel, ExactProductsAtTiesOfTheSignificand) {
  Rng rng(kSeed + 13);
  ReadComparison check;
  // Below the tie bit: the 11 bits between a double's last bit and the
  // extended format's, and so what the second rounding sees.
  const std::uint32_t lowBits[] = {0x001, 0x7FD, 0x7FF, 0x801, 0x803, 0xFFF};
  for (int i = 0; i < 6000; ++i) {
    check.Text(ProductTieText(rng, UniformInt(rng, 1, 22), lowBits[i % std::size(lowBits)]));
  }
}

TEST(ReadNumberAgainstModel, VeryLongTextsAndWrittenExponents) {
  const std::string zeros(200000, '0');
  const std::string nines(400, '9');
  const std::string texts[] = {
      "1" + zeros + "e-200000",          // 1
      "0." + zeros + "1e200001",         // 1
      "-0." + zeros + "15e200001",       // -1.5
      "7" + zeros + "." + zeros + "e-199990",
      "0." + zeros + "1e200310",         // 1e309: infinity
      nines + "e-100",                   // 1e300 after the dropped digits
      "0." + std::string(400, '0') + "123e420",
      "1e99999999999999999999999",
      "1e-99999999999999999999999",
      "-1e+00000000000000000000000000308",
      "1e" + std::string(300, '0') + "5",
      "1" + zeros + "e-99999999999999999999999",
  };
  ReadComparison check;
  for (const std::string& text : texts) check.Text(text);
  EXPECT_EQ(ReadNumber(texts[0].c_str()), 1.0);
  EXPECT_EQ(ReadNumber(texts[2].c_str()), -1.5);
}

TEST(ReadNumberAgainstModel, LongDigitRuns) {
  Rng rng(kSeed + 12);
  ReadComparison check;
  const TextShape shape{.minDigits = 30, .maxDigits = 300, .minExponent = -400, .maxExponent = 400};
  for (int i = 0; i < 2000; ++i) {
    std::string text = RandomNumberText(rng, shape);
    if (i % 2 == 0) {
      // Up to 400 zeros after the point before the digits.
      const std::size_t digits = text.find_first_of("0123456789");
      text.replace(0, digits, "0." + std::string(static_cast<std::size_t>(UniformInt(rng, 1, 400)), '0'));
    }
    check.Text(text);
  }
}

// Point lines: the fields are found by separator positions alone, whatever
// the numbers before them took, and each is read by the reader model.
TEST(ParsePointLineAgainstModel, RandomLines) {
  Rng rng(kSeed + 14);
  const TextShape shape{.minDigits = 1, .maxDigits = 20, .minExponent = -30, .maxExponent = 30};
  const char* const partings[] = {" ", ",", ";", "\t", ", ", "  ", ",\t", ";;", " \t"};
  const char* const words[] = {"+INF", "-NAN", "INF", "x", "", "-", "1.5D+02", "5e+", "\r"};
  constexpr double kBefore = 777.0;
  Tally tally("point values");
  for (int i = 0; i < 10000; ++i) {
    std::string line;
    for (int field = UniformInt(rng, 0, 4); field >= 0; --field) {
      line += UniformInt(rng, 0, 5) == 0 ? words[UniformInt(rng, 0, std::size(words) - 1)]
                                         : RandomNumberText(rng, shape);
      if (field > 0) line += partings[UniformInt(rng, 0, std::size(partings) - 1)];
    }
    double model[3] = {kBefore, kBefore, kBefore};
    model[0] = ModelReadNumber(line);
    if (const std::size_t first = line.find_first_of(" ,;"); first != std::string::npos) {
      model[1] = ModelReadNumber(std::string_view(line).substr(first + 1));
      if (const std::size_t second = line.find_first_of(" ,;", first + 1);
          second != std::string::npos) {
        model[2] = ModelReadNumber(std::string_view(line).substr(second + 1));
      }
    }
    PointValues point{kBefore, kBefore, kBefore};
    ParsePointLine(line.c_str(), point);
    const double engine[3] = {point.x, point.y, point.z};
    for (int k = 0; k < 3; ++k) {
      if (tally.ShowMismatch(Bits(engine[k]) == Bits(model[k]))) {
        ADD_FAILURE() << "line \"" << Escaped(line) << "\", value " << k << ": engine "
                      << Hex(Bits(engine[k])) << ", model " << Hex(Bits(model[k]));
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
