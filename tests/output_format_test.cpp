// The output choices of a run: ASCII or binary, float or double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "convert_files.h"
#include "support/decoded_output.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

using namespace std::string_literals;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

constexpr OutputFormat kAsciiFloat{Encoding::Ascii, Precision::Float};
constexpr OutputFormat kAsciiDouble{Encoding::Ascii, Precision::Double};
constexpr OutputFormat kBinaryFloat{Encoding::Binary, Precision::Float};
constexpr OutputFormat kBinaryDouble{Encoding::Binary, Precision::Double};

// The output of one input converted alone.
std::string Convert(const TempDir& dir, const std::string& input, bool normalize,
                    OutputFormat format) {
  WriteFile(dir / "in.xyz", input);
  // An input that gives no line never replaces an earlier output.
  std::filesystem::remove(dir / "in.vtk");
  ConvertOptions options;
  options.format = format;
  ConvertFiles({{dir / "in.xyz"}}, normalize, nullptr, options);
  return ReadFile(dir / "in.vtk");
}

const std::string kHead =
    "# vtk DataFile Version 2.0\r\nloop\r\nBINARY\r\nDATASET UNSTRUCTURED_GRID\r\n";

// The binary layouts byte for byte: the numbers big-endian, each block right
// after the line that announces it and closed by a LF alone.
TEST(OutputFormats, BinaryWorkedBytes) {
  struct Case {
    OutputFormat format;
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {kBinaryFloat, "",
       kHead + "POINTS 0 float\r\n\nCELLS 0 0\r\n\nCELL_TYPES 0\r\n\nPOINT_DATA 0\r\n"
               "SCALARS Z_Value float 1\r\nLOOKUP_TABLE default\r\n\n"},
      {kBinaryFloat, "1.5 -2 0.25\n",
       kHead + "POINTS 1 float\r\n\x3f\xc0\0\0\xc0\0\0\0\x3e\x80\0\0\n"
               "CELLS 1 2\r\n\0\0\0\x01\0\0\0\0\nCELL_TYPES 1\r\n\0\0\0\x01\n"
               "POINT_DATA 1\r\nSCALARS Z_Value float 1\r\nLOOKUP_TABLE default\r\n"
               "\x3e\x80\0\0\n"s},
      {kBinaryDouble, "1.5 -2 0.25\n",
       kHead + "POINTS 1 double\r\n\x3f\xf8\0\0\0\0\0\0\xc0\0\0\0\0\0\0\0\x3f\xd0\0\0\0\0\0\0\n"
               "CELLS 1 2\r\n\0\0\0\x01\0\0\0\0\nCELL_TYPES 1\r\n\0\0\0\x01\n"
               "POINT_DATA 1\r\nSCALARS Z_Value double 1\r\nLOOKUP_TABLE default\r\n"
               "\x3f\xd0\0\0\0\0\0\0\n"s},
  };
  TempDir dir;
  for (const Case& c : cases) {
    EXPECT_TRUE(Convert(dir, c.input, false, c.format) == c.output) << c.input;
  }
}

// Values where a binary number taken from the double read, instead of from
// the text written, would differ from what the ASCII output loads as; and
// values no ASCII output can be loaded with.
const std::string kTrickyLines =
    "540000.0312504 -5514700.2500004 1012.0000005\n"
    "123456789012.3456789 0.0000004 -0.0000004\n"
    "5.07060935223638e30 -1e-300 999999999999999.5\n"
    "4503599627370495.5 -0.0000001 2.5\n"
    "+INF -INF +NAN\n"
    "1e39 -1.7976931348623157e308 1\n";

// Seeded survey points and values of every size.
std::string ManyLines(int count) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> east(540000, 541000), north(9100000, 9101000);
  std::uniform_int_distribution<int> exponent(-12, 40);
  std::string lines;
  char line[160];
  for (int i = 0; i < count; ++i) {
    if (i % 4 == 3) {
      const auto any = [&] { return std::ldexp(east(rng) - 540500, exponent(rng)); };
      std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", any(), any(), any());
    } else {
      std::snprintf(line, sizeof line, "%.3f %.3f %.3f\n", east(rng), north(rng), east(rng) / 500);
    }
    lines += line;
  }
  return lines;
}

// An output of doubles keeps every digit: each value the shortest text that
// reads back to the double read (a normalised difference rounded to a
// double), values past the float range included.
TEST(OutputFormats, DoubleTextsKeepEveryDigit) {
  TempDir dir;
  const std::string input =
      "540000.0312504 -5514700.2500004 1012.0000005\n"
      "1e39 -1e-300 0.1\n"
      "+INF 1 1\n";
  const std::string points = Convert(dir, input, false, kAsciiDouble);
  EXPECT_NE(points.find("POINTS 2 double\r\n"
                        "540000.0312504 -5514700.2500004 1012.0000005\r\n"
                        "1e+39 -1e-300 0.1\r\n"),
            std::string::npos)
      << points;
  EXPECT_NE(points.find("LOOKUP_TABLE default\r\n1012.0000005\r\n0.1\r\n"), std::string::npos);
  // 8176368.0037065 less -4812919.713: 12989287.7167065 at a 64-bit
  // significand, the double nearest it written in full.
  const std::string shifted =
      Convert(dir, "8176368.0037065 2.5 1\n-4812919.713 0.5 2\n", true, kAsciiDouble);
  EXPECT_NE(shifted.find("12989287.7167065 2 1\r\n0 0 2\r\n"), std::string::npos) << shifted;
}

// A normalised output names the minima it subtracted as the dataset's
// field data, before its points, as texts that read back to them or as
// big-endian doubles; the literal rules keep the earlier bytes.
TEST(OutputFormats, NormalisedOutputsNameTheMinima) {
  const std::string field = "FIELD FieldData 1\r\nMinimaSubtracted 2 1 double\r\n";
  const struct {
    const char* name;
    OutputFormat format;
    FieldRules rules;
    std::string named;  // what stands between the DATASET and POINTS lines
  } cases[] = {
      {"ASCII", kAsciiFloat, FieldRules::Default, field + "1000.1 -2\r\n"},
      {"ASCII double", kAsciiDouble, FieldRules::Default, field + "1000.1 -2\r\n"},
      {"binary", kBinaryFloat, FieldRules::Default,
       field + std::string("\x40\x8F\x40\xCC\xCC\xCC\xCC\xCD\xC0\0\0\0\0\0\0\0\n", 17)},
      {"literal rules", kAsciiFloat, FieldRules::Literal, ""},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "in.xyz", "1000.1 -2 5\n1000.5 3 6\n");
    ConvertOptions options;
    options.format = c.format;
    options.fieldRules = c.rules;
    ASSERT_TRUE(ConvertFiles({{dir / "in.xyz"}}, true, nullptr, options).empty());
    const std::string output = ReadFile(dir / "in.vtk");
    const std::string dataset = "DATASET UNSTRUCTURED_GRID\r\n";
    const std::size_t from = output.find(dataset) + dataset.size();
    EXPECT_EQ(output.substr(from, output.find("POINTS ") - from), c.named);
  }
}

// Every choice on none, one and many points, normalising and not: the output
// is well formed, and a binary output holds what its ASCII twin's texts
// read as, in the declared type.
TEST(OutputFormats, EveryChoiceHoldsTheValuesOfTheTexts) {
  struct Case {
    const char* name;
    std::string input;
    bool normalize;
  };
  std::string nineAndAComment;
  for (int i = 0; i < 9; ++i) nineAndAComment += "4 5 6\n";
  nineAndAComment += "# end of the survey\n";
  const Case cases[] = {
      {"no points", "", false},
      {"one point", "1.5 -2 0.25\n", false},
      {"one point, normalising", "1.5 -2 0.25\n", true},
      {"tricky values", kTrickyLines, false},
      {"tricky values, normalising", kTrickyLines, true},
      {"many points", ManyLines(10001), false},
      {"many points, normalising", ManyLines(10001), true},
      // Ten lines counted ahead, nine points: the points move behind a
      // shorter head.
      {"fewer points than lines", nineAndAComment, false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string asciiFloat = Convert(dir, c.input, c.normalize, kAsciiFloat);
    const std::string asciiDouble = Convert(dir, c.input, c.normalize, kAsciiDouble);
    ASSERT_EQ(testing::Decode(asciiFloat).fault, "");

    const struct {
      OutputFormat binary;
      const std::string& twin;
    } pairs[] = {{kBinaryFloat, asciiFloat}, {kBinaryDouble, asciiDouble}};
    for (const auto& [format, twin] : pairs) {
      const testing::DecodedOutput expected = testing::Decode(twin);
      const testing::DecodedOutput got =
          testing::Decode(Convert(dir, c.input, c.normalize, format));
      ASSERT_EQ(expected.fault, "");
      ASSERT_EQ(got.fault, "");
      EXPECT_EQ(got.format.encoding, Encoding::Binary);
      EXPECT_EQ(got.format.precision, format.precision);
      EXPECT_EQ(got.points, expected.points);
      EXPECT_EQ(got.shift, expected.shift);
      EXPECT_EQ(got.shift.has_value(), c.normalize);
      ASSERT_EQ(got.coordinates.size(), expected.coordinates.size());
      for (std::size_t i = 0; i < got.coordinates.size(); ++i) {
        ASSERT_TRUE(testing::SameNumber(got.coordinates[i], expected.coordinates[i]))
            << "number " << i << ": " << got.coordinates[i] << " against "
            << expected.coordinates[i];
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
