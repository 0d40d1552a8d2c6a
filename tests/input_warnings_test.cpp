// Warnings about suspicious input: which kind, which first line, how many
// lines, for whole runs of the engine.
#include "input_warnings.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "convert_files.h"
#include "number_text.h"
#include "point_line.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

using namespace std::string_literals;
using K = WarningKind;

// Converts small inputs and compares the warnings handed back with expected ones. The tables of
// Case rows, one for the default field rules and one for the literal ones, go through
// InputWarningsTest::Run, which also checks that a file's warnings are there when its notification
// arrives. Further tests cover runs over several files and the wording of the messages. Expected
// keeps just the fields the tables state, and its defaulted equality lets whole vectors be
// compared, order included.
struct Expected {
  K kind;
  std::uint64_t firstLine;
  // The lines counted need not be adjacent. Some kinds are told once a file and give 1 even if
  // more lines qualify: both lines of the DroppedColumns row have 70 columns.
  std::uint64_t lineCount;
  bool operator==(const Expected&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Expected; without it a failed comparison would print raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
  *os << "{kind " << static_cast<int>(e.kind) << ", line " << e.firstLine << ", "
      << e.lineCount << " lines}";
}

struct Case {
  const char* name;
  // A std::string because the UTF-16 rows hold zero bytes. Their literals need the s suffix,
  // without which the text would end at the first zero.
  std::string input;
  bool normalize;
  std::vector<Expected> warnings;  // in the order the run gives them
};

// The default rules: each kind of line skipped is told once per file, with
// its first line and count; points whose separators mix are told too.
const Case kDefaultCases[] = {
    {"clean, all three separators, CR LF", "1 2 3\n4,5,6\r\n7;8;9", false, {}},
    {"tabs, runs of blanks, more columns", "1\t2\t3\n  4   5   6  7\n8, 9, 10, x\n", false, {}},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "1 2 3\n", false, {}},
    {"header line, recognised", "X,Y,Z\n1,2,3\n", false, {}},
    {"empty lines", "1 2 3\n\n \t\r\n4 5 6\n\n", false, {{K::SkippedEmpty, 2, 3}}},
    {"NaN nodata", "1\t2\tNaN\n1\t2\t3\n4\t5\t-nan\ninf 1 1\n", false,
     {{K::SkippedNotFinite, 1, 3}}},
    {"beyond float range", "1e39 0 0\n3.4e38 0 0\n0 0 -1e39\n", false,
     {{K::SkippedBeyondFloat, 1, 2}, {K::FloatMovesPoints, 2, 1}}},
    {"too few values", "1 2\n1,,3\n1 2 3\n", false, {{K::SkippedFewerValues, 1, 2}}},
    {"decimal commas, read as such", "1 2 3\n1,5 2,5 3,5\n1 2 3,5\n", false, {}},
    {"UTF-16 with its mark, transcoded", "\xFF\xFE" "1\0 \0" "2\0 \0" "3\0\n\0"s, false, {}},
    {"every kind, in the order told", "1 2 3\n\nX Y Z\n1 2\n1 2 NAN\n1 2 4e38\n", false,
     {{K::SkippedText, 3, 1},
      {K::SkippedFewerValues, 4, 1},
      {K::SkippedNotFinite, 5, 1},
      {K::SkippedBeyondFloat, 6, 1},
      {K::SkippedEmpty, 2, 1}}},
    {"a header naming no z", "east,north,id\n1,2,7\n", false, {{K::NoZColumn, 1, 1}}},
    {"a header naming no z after a title", "survey\neast north id\n1 2 7\n", false,
     {{K::NoZColumn, 2, 1}}},
    {"more columns than a point carries", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 62 63 64 65 66 67 68 69 70\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 62 63 64 65 66 67 68 69 70\n", false, {{K::DroppedColumns, 1, 1}}},
    {"a mesh colour out of range",
     "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
     "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
     "end_header\n1 2 3 300 0 0\n4 5 6 1 2 3\n",
     false, {{K::SkippedNotColour, 11, 1}}},
    {"normalised, shifted far beyond float range", "-3e38 0 0\n3e38 0 0\n", true,
     {{K::BeyondFloatRange, 2, 1}}},
    // Survey coordinates: a float moves them by up to 2^-10 of their
    // step from 2^15 on, told once a file, at the first point moved.
    {"survey coordinates", "2 3 4\n500000.123 5400000.456 100\n500001.5 5400001.25 100\n",
     false, {{K::FloatMovesPoints, 2, 1}}},
    {"a float holds them to the millimetre", "32767.999 -32767.999 1\n65536.5 131072.25 -1e6\n",
     false, {}},
    {"normalised survey coordinates", "500000.123 5400000.456 100\n500001.123 5400001.456 100\n",
     true, {}},
    {"normalised, skipped lines leave the minima", "X Y Z\n-INF 1 1\n2 2 2\n", true,
     {{K::SkippedNotFinite, 2, 1}}},
};

// The literal rules: every line a point, warned about where it likely is
// not what its author meant.
const Case kLiteralCases[] = {
    {"clean, all three separators, CR LF", "1 2 3\n4,5,6\r\n7;8;9", false, {}},
    {"more columns than three", "1 2 3 4\n5;6;7;8\n", false, {}},
    {"tab after a separator", "1,\t2,\t3\n", false, {}},
    {"unsigned words are no numbers", "INF 1 2\n", false, {{K::FewerNumbers, 1, 1}}},
    {"header line", "X Y Z\n1 2 3\n", false, {{K::FewerNumbers, 1, 1}}},
    {"empty last line", "1 2 3\n\n", false, {{K::FewerNumbers, 2, 1}}},
    {"tab-parted columns", "1 2 3\n4\t5\t6\n7\t8\t9\n", false, {{K::FewerNumbers, 2, 2}}},
    {"fixed-width columns", "  1.0  2.0  3.0\n", false, {{K::FewerNumbers, 1, 1}}},
    {"comma and blank", "1 2 3\n1 2 3\n1, 2, 3\n", false, {{K::FewerNumbers, 3, 1}}},
    {"doubled blanks", "1  2  3\n", false, {{K::FewerNumbers, 1, 1}}},
    {"blank after z's separator", "1 2 \n", false, {{K::FewerNumbers, 1, 1}}},
    {"two fields", "1 2\n", false, {{K::FewerNumbers, 1, 1}}},
    {"decimal commas", "1 2 3\n1,5 2,5 3,5\n", false, {{K::MixedSeparators, 2, 1}}},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "1 2 3\n4 5 6\n", false,
     {{K::ByteOrderMark, 1, 1}, {K::FewerNumbers, 1, 1}}},
    {"UTF-16 with byte-order mark", "\xFF\xFE" "1\0 \0" "2\0 \0" "3\0\n\0"s, false,
     {{K::WideText, 1, 1}, {K::FewerNumbers, 1, 2}}},
    {"UTF-16 without byte-order mark", "1\0 \0" "2\0 \0" "3\0"s, false,
     {{K::WideText, 1, 1}, {K::FewerNumbers, 1, 1}}},
    {"infinity and NaN", "1 2 3\n+INF 2 3\n1 2 +NAN\n-INF -INF -INF\n", false,
     {{K::NonFiniteValue, 2, 3}}},
    {"beyond float range", "1e39 0 0\n3.4e38 0 0\n0 0 -1e39\n", false,
     {{K::BeyondFloatRange, 1, 2}, {K::FloatMovesPoints, 2, 1}}},
    {"several kinds on one line", "X 1e39 +NAN\n", false,
     {{K::FewerNumbers, 1, 1}, {K::NonFiniteValue, 1, 1}, {K::BeyondFloatRange, 1, 1}}},
    {"normalised, x minimum -INF", "5 5 5\n-INF 1 1\n6 6 6\n", true,
     {{K::InfiniteMinimumX, 2, 1}, {K::NonFiniteValue, 1, 3}}},
    {"normalised, y minimum -INF", "5 5 5\n6 -INF 6\n", true,
     {{K::InfiniteMinimumY, 2, 1}, {K::NonFiniteValue, 1, 2}}},
    {"normalised, shifted far beyond float range", "-3e38 0 0\n3e38 0 0\n", true,
     {{K::BeyondFloatRange, 2, 1}}},
    {"normalised, NaN leaves the minimum", "+NAN 1 1\n2 2 2\n", true,
     {{K::NonFiniteValue, 1, 1}}},
};

class InputWarningsTest : public ::testing::Test {
 protected:
  // The warnings of a run over `paths`, each entry's position checked
  // against the notification that follows it.
  std::vector<InputWarning> Run(const std::vector<std::string>& paths, bool normalize,
                                FieldRules rules = FieldRules::Literal) {
    std::vector<InputWarning> warnings;
    ConvertOptions options;
    options.warnings = &warnings;
    options.fieldRules = rules;
    // How many warnings have been matched to a notification. Each call of the lambda checks those
    // added since the previous call, so a warning that comes late meets another file's position
    // and fails.
    std::size_t seen = 0;
    ConvertFiles(
        paths, normalize,
        [&](std::int32_t position) {
          for (; seen < warnings.size(); ++seen) {
            EXPECT_EQ(warnings[seen].position, position) << "a warning came after its file";
            EXPECT_EQ(warnings[seen].path, paths[static_cast<std::size_t>(position)]);
          }
        },
        options);
    // Warnings added after the last notification are not seen by the lambda; this comparison
    // catches them.
    EXPECT_EQ(seen, warnings.size());
    return warnings;
  }

  testing::TempDir dir_;
};

TEST_F(InputWarningsTest, KindFirstLineAndCount) {
  for (const FieldRules rules : {FieldRules::Default, FieldRules::Literal}) {
    const bool literal = rules == FieldRules::Literal;
    // The tables are arrays of different lengths and so of different types; naming std::span in
    // one arm lets the other convert to it.
    for (const Case& c : literal ? std::span<const Case>(kLiteralCases) : kDefaultCases) {
      SCOPED_TRACE(std::string(literal ? "literal: " : "default: ") + c.name);
      const std::string path = dir_ / "in.xyz";
      testing::WriteFile(path, c.input);
      std::vector<Expected> got;
      for (const InputWarning& w : Run({path}, c.normalize, rules)) {
        got.push_back({w.kind, w.firstLine, w.lineCount});
      }
      EXPECT_EQ(got, c.warnings);
    }
  }
}

TEST_F(InputWarningsTest, EachFileHasItsOwnTallyAndLineNumbers) {
  const std::string a = dir_ / "a.xyz", b = dir_ / "b.xyz", c = dir_ / "c.xyz";
  testing::WriteFile(a, "1 2 3\nX Y Z\n\n");
  testing::WriteFile(b, "1 2 3\n");
  testing::WriteFile(c, "\n1 2 3\n");
  const std::vector<InputWarning> warnings = Run({a, b, c}, false);
  ASSERT_EQ(warnings.size(), 2u);
  // The last named file is converted first.
  EXPECT_EQ(warnings[0].position, 2);
  EXPECT_EQ(warnings[0].firstLine, 1u);
  EXPECT_EQ(warnings[0].lineCount, 1u);
  EXPECT_EQ(warnings[1].position, 0);
  EXPECT_EQ(warnings[1].firstLine, 2u);
  EXPECT_EQ(warnings[1].lineCount, 2u);
  EXPECT_EQ(warnings[1].excerpt, "\"X Y Z\"");
}

// Both files hold an x of -INF, but only the line that first brings the minimum down to it is
// blamed. The -INF in a lowers nothing further, so a gets NonFiniteValue alone; a second
// InfiniteMinimumX entry would break the final comparison.
TEST_F(InputWarningsTest, MinimumSeenInAnotherFileIsNotWarnedTwice) {
  const std::string a = dir_ / "a.xyz", b = dir_ / "b.xyz";
  testing::WriteFile(a, "-INF 1 1\n");
  testing::WriteFile(b, "1 1 1\n-INF 2 2\n");
  std::vector<Expected> minimum;
  for (const InputWarning& w : Run({a, b}, true)) {
    if (w.kind == K::InfiniteMinimumX) minimum.push_back({w.kind, w.firstLine, w.lineCount});
    EXPECT_TRUE(w.kind == K::InfiniteMinimumX || w.kind == K::NonFiniteValue);
  }
  // The search reads b first: its line 2 is the one that made x -INF.
  EXPECT_EQ(minimum, (std::vector<Expected>{{K::InfiniteMinimumX, 2, 1}}));
}

TEST_F(InputWarningsTest, MinimumFoundInALaterFileWaitsForIt) {
  const std::string a = dir_ / "a.xyz", b = dir_ / "b.xyz";
  testing::WriteFile(a, "-INF 1 1\n");
  testing::WriteFile(b, "1 1 1\n2 2 2\n");
  // Run() checks that each file's warnings come right before its
  // notification, although a's minimum is found before b is converted.
  std::vector<std::pair<std::int32_t, K>> got;
  for (const InputWarning& w : Run({a, b}, true)) got.emplace_back(w.position, w.kind);
  // b holds finite numbers, yet x becomes 1 - (-INF) = +INF once shifted, hence its NonFiniteValue
  // at position 1. The line that caused this is in a, so InfiniteMinimumX is told with position 0,
  // ahead of a's own NonFiniteValue.
  EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, K>>{
                     {1, K::NonFiniteValue}, {0, K::InfiniteMinimumX}, {0, K::NonFiniteValue}}));
}

TEST(WarningText, ExcerptIsPrintableAndShort) {
  EXPECT_EQ(ExcerptOf("\xEF\xBB\xBF" "X\tY \"Z\"\\\r"), R"("\uFEFFX\tY \"Z\"\\\r")");
  EXPECT_EQ(ExcerptOf(std::string("1\0 2", 4)), R"("1\x00 2")");
  // Headers of German spreadsheets, in UTF-8 and in Latin-1; a C1 control
  // and a direction override in UTF-8, and bytes Latin-1 has no
  // character for, are escaped.
  EXPECT_EQ(ExcerptOf("Rechtswert;Hochwert;H\xC3\xB6he"), "\"Rechtswert;Hochwert;H\xC3\xB6he\"");
  // The lone byte F6 is not valid UTF-8, so it is read as Latin-1 and comes out as the two UTF-8
  // bytes C3 B6, the same excerpt as above.
  EXPECT_EQ(ExcerptOf("Rechtswert;Hochwert;H\xF6he"), "\"Rechtswert;Hochwert;H\xC3\xB6he\"");
  // The literals are split before b and c because both are hex digits and would be taken into the
  // \x escape in front of them.
  EXPECT_EQ(ExcerptOf("a\xC2\x85" "b\xE2\x80\xAE" "c"), R"("a\x85b\u202Ec")");
  EXPECT_EQ(ExcerptOf("\x85\xE4"), "\"\\x85\xC3\xA4\"");
  // The limit counts characters and not bytes. Replacing one x by a two-byte letter leaves
  // kExcerptLength + 1 characters, and the excerpt keeps that letter and kExcerptLength - 1 x's,
  // which is one byte more than kExcerptLength.
  EXPECT_EQ(ExcerptOf(std::string(kExcerptLength + 1, 'x').replace(0, 1, "\xC3\xB6")),
            "\"\xC3\xB6" + std::string(kExcerptLength - 1, 'x') + "\"...");
  const std::string longLine(kExcerptLength + 1, '7');
  // One character over the limit is enough for a cut, and the dots stand outside the closing
  // quote, so they cannot be taken for input.
  EXPECT_EQ(ExcerptOf(longLine), "\"" + longLine.substr(0, kExcerptLength) + "\"...");
  // The excerpt goes in as it stands, quotes included, and the text names neither position nor
  // path.
  EXPECT_EQ(WarningText({0, "a.xyz", K::MixedSeparators, 12, "\"1,5 2,5 3,5\"", 3}),
            "line 12 \"1,5 2,5 3,5\" mixes separators (decimal commas?); 3 lines in all");
}

}  // namespace
}  // namespace quarnel
