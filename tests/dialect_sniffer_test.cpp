// The dialect decided from the head of files shaped like the exports of
// spreadsheets, GIS and point-cloud tools: separator, decimal mark, head
// lines, the columns of x, y and z, and the arrays carried.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialect_fields.h"
#include "dialect_sniffer.h"
#include "input_reading.h"
#include "support/text_lines.h"

namespace quarnel {
namespace {

using testing::LinesOf;
using namespace std::string_literals;

SniffedDialect Sniff(std::string_view text, const ReadingChoices& choices = {}) {
  const std::vector<std::string_view> lines = LinesOf(text);
  return SniffDialect(lines, choices);
}

// The arrays as "name:kind:columns", to compare in one string.
std::string ArraysOf(const TextDialect& d) {
  std::string out;
  for (const CarriedArray& a : d.arrays) {
    if (!out.empty()) out += ' ';
    out += a.name + ':' + "SCN"[static_cast<int>(a.kind)];
    for (int k = 0; k < a.components(); ++k) out += std::to_string(a.columns[k]);
  }
  return out;
}

struct SniffCase {
  const char* what;
  const char* text;
  FieldSeparator separator;
  bool decimalComma;
  std::uint64_t headLines;
  int x, y, z;
  const char* arrays;
};

const SniffCase kCases[] = {
    {"plain blanks", "1 2 3\n4 5 6\n", FieldSeparator::Plain, false, 0, 0, 1, 2, ""},
    {"plain commas under a header", "X,Y,Z\n1,2,3\n4,5,6\n", FieldSeparator::Plain, false, 1, 0, 1, 2, ""},
    {"spreadsheet, decimal commas", "6,004167;50,179167;529,0\n6,0125;50,17;542,0\n",
     FieldSeparator::Semicolon, true, 0, 0, 1, 2, ""},
    {"tabs, decimal commas", "6,0125\t50,17\t542,0\n6,5\t50,25\t540,5\n", FieldSeparator::Tab, true,
     0, 0, 1, 2, ""},
    {"semicolons, comma in z only", "Rechtswert;Hochwert;H\xC3\xB6he\n181180;333740;633,69\n181190;333740;634\n",
     FieldSeparator::Semicolon, true, 1, 0, 1, 2, "" },
    {"blanks, decimal commas", "1,5 2,5 3,5\n4,5 5,5 6,5\n", FieldSeparator::Blanks, true, 0, 0, 1, 2, ""},
    {"ParaView's Save Data", "\"Z_Value\",\"Points:0\",\"Points:1\",\"Points:2\"\n7,1,2,7\n8,4,5,8\n",
     FieldSeparator::Comma, false, 1, 1, 2, 3, ""},
    {"waypoints without z", "No,Latitude,Longitude,Name\n1,50.1,6.2,Home\n2,50.2,6.3,Work\n",
     FieldSeparator::Comma, false, 1, 2, 1, -1, "No:S0"},
    {"id lat lon date", "id,lat,lon,date\n7,50.1,6.2,2024-01-02\n8,50.2,6.3,2024-01-03\n",
     FieldSeparator::Comma, false, 1, 2, 1, -1, "id:S0"},
    {"x y before an id", "X,Y,id,name\n10,20,1,a\n11,21,2,b\n", FieldSeparator::Comma, false, 1, 0,
     1, -1, "id:S2"},
    {"CloudCompare colours", "//X,Y,Z,R,G,B\n1.5,2.5,3.5,255,0,10\n1.5,2.5,4.5,0,128,255\n",
     FieldSeparator::Comma, false, 1, 0, 1, 2, "RGB:C345"},
    {"headerless scanner colours", "1 2 3 255 0 10\n4 5 6 0 128 255\n", FieldSeparator::Blanks, false,
     0, 0, 1, 2, "RGB:C345"},
    {"normals and intensity", "x y z nx ny nz intensity\n1 2 3 0 0 1 0.5\n4 5 6 0 1 0 0.25\n",
     FieldSeparator::Blanks, false, 1, 0, 1, 2, "Normals:N345 intensity:S6"},
    {"pts count line", "2\n1 2 3 40 255 0 10\n4 5 6 41 0 128 255\n", FieldSeparator::Blanks, false, 1,
     0, 1, 2, "column_4:S3 RGB:C456"},
    {"every field quoted", "\"1.5\",\"2.5\",\"3.5\"\n\"4.5\",\"5.5\",\"6.5\"\n", FieldSeparator::Comma,
     false, 0, 0, 1, 2, ""},
    {"GeoEAS head", "Samples\n4\nx\ny\nvalue\nother\n12 29 2.5 1\n22 33 -1 2\n",
     FieldSeparator::Blanks, false, 6, 0, 1, -1, "value:S2 other:S3"},
    {"a two-number line is data", "1 2\n1 2 3\n4 5 6\n", FieldSeparator::Plain, false, 0, 0, 1, 2, ""},
    {"ParaView's colours", "\"Z_Value\",\"RGB:0\",\"RGB:1\",\"RGB:2\",\"Points:0\",\"Points:1\",\"Points:2\"\n"
     "7,255,0,10,1,2,7\n8,0,128,255,4,5,8\n",
     FieldSeparator::Comma, false, 1, 4, 5, 6, "RGB:C123"},
    // A named z column read though most of its fields are empty.
    {"z empty on most lines", "x\ty\tz\n1\t2\t\n4\t5\t6\n7\t8\t\n", FieldSeparator::Plain, false, 1,
     0, 1, 2, ""},
    {"x empty on most lines", "x,y,z,id\n,2,3,1\n,5,6,2\n7,8,9,3\n", FieldSeparator::Comma, false, 1,
     0, 1, 2, "id:S3"},
    // A spreadsheet with decimal commas saving with ',' between fields:
    // it quotes every number that holds a comma, or every field.
    {"quoted decimal commas", "\"x\",\"y\",\"z\"\n\"1,5\",\"2,5\",\"3,5\"\n\"4,5\",\"5,5\",\"6,5\"\n",
     FieldSeparator::Comma, true, 1, 0, 1, 2, ""},
    {"only numbers with a comma quoted", "x,y,z\n1,\"2,5\",\"3,5\"\n4,\"5,5\",6\n",
     FieldSeparator::Comma, true, 1, 0, 1, 2, ""},
    // The user's arrays keep their names, even those of an axis.
    {"ParaView's Save Data with an elevation array",
     "\"elevation\",\"x\",\"Points:0\",\"Points:1\",\"Points:2\"\n7,9,1,2,7\n8,9,4,5,8\n",
     FieldSeparator::Comma, false, 1, 2, 3, 4, "elevation:S0 x:S1"},
    {"', ' lines and tab lines, no decimal commas", "1, 2, 3\n7\t8\t9\n4, 5, 6\n", FieldSeparator::Plain,
     false, 0, 0, 1, 2, ""},
};

TEST(DialectSniffer, DecidesTheDialectOfRealExports) {
  for (const SniffCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const SniffedDialect s = Sniff(c.text);
    ASSERT_EQ(s.problem, "");
    EXPECT_EQ(s.dialect.separator, c.separator);
    EXPECT_EQ(s.dialect.decimalComma, c.decimalComma);
    EXPECT_EQ(s.dialect.headLines, c.headLines);
    EXPECT_EQ(s.dialect.x, c.x);
    EXPECT_EQ(s.dialect.y, c.y);
    EXPECT_EQ(s.dialect.z, c.z);
    EXPECT_EQ(s.noZ, c.z < 0);
    EXPECT_EQ(ArraysOf(s.dialect), c.arrays);
  }
}

TEST(DialectSniffer, ChoicesOverrideAndAmbiguityIsTold) {
  // Two fields with a comma each: "1,5;2,5" cannot be told apart from
  // numbers parted by ',' when semicolons part too few.
  const SniffedDialect ambiguous = Sniff("1,5 2,5 3,5 4,5\n");
  EXPECT_EQ(ambiguous.problem, "") << "a blank-parted line with one comma a field is decimal commas";

  ReadingChoices columns;
  columns.columns = {"3", "2", "1"};
  const SniffedDialect swapped = Sniff("1 2 3\n", columns);
  EXPECT_EQ(swapped.dialect.x, 2);
  EXPECT_EQ(swapped.dialect.z, 0);

  ReadingChoices named;
  named.columns = {"east", "north", "h"};
  const SniffedDialect byName = Sniff("h,north,east\n1,2,3\n", named);
  EXPECT_EQ(byName.dialect.x, 2);
  EXPECT_EQ(byName.dialect.y, 1);
  EXPECT_EQ(byName.dialect.z, 0);

  // A named x without a number is not replaced by the next numeric column.
  EXPECT_NE(Sniff("x,y,z,id\n,2,3,1\n,5,6,2\n").problem.find("'x' as x, but that column holds no "
                                                               "numbers"),
            std::string::npos);

  // A running point number first, no names: which column is x is told,
  // not guessed; a first column that does not count up is read as x.
  EXPECT_NE(Sniff("1 5000.5 3000.5 100\n2 5010.5 3005.5 101\n3 5020.5 3015.5 102\n")
                .problem.find("counts up by one"),
            std::string::npos);
  EXPECT_EQ(Sniff("1 5000.5 3000.5 100\n2 5010.5 3005.5 101\n4 5020.5 3015.5 102\n").problem, "");
  EXPECT_EQ(Sniff("1 5000.5 3000.5\n2 5010.5 3005.5\n3 5020.5 3015.5\n").problem, "");

  ReadingChoices missing;
  missing.columns = {"a", "b", "c"};
  EXPECT_NE(Sniff("x,y,z\n1,2,3\n", missing).problem.find("--columns"), std::string::npos);

  // Decimal commas with commas parting the fields: the numbers are quoted.
  ReadingChoices comma;
  comma.decimalComma = true;
  comma.separator = FieldSeparator::Comma;
  const SniffedDialect quoted = Sniff("\"1,5\",\"2,5\",\"3,5\"\n", comma);
  EXPECT_EQ(quoted.problem, "");
  EXPECT_TRUE(quoted.dialect.decimalComma);
  EXPECT_NE(Sniff("1.5,2.5,3.5\n", comma).problem, "") << "a decimal point is text there";

  ReadingChoices semicolons;
  semicolons.separator = FieldSeparator::Semicolon;
  EXPECT_EQ(Sniff("1;2;3\n4;5;6\n", semicolons).dialect.separator, FieldSeparator::Semicolon)
      << "a separator named by the user cuts alone";

  const SniffedDialect geoEas = Sniff("Samples\n4\nx\ny\nvalue\nother\n12 29 2.5 1\n");
  EXPECT_EQ(geoEas.dialect.headerLine, 3u);
  EXPECT_EQ(geoEas.dialect.header, "x");

  ReadingChoices xyzOnly;
  xyzOnly.xyzOnly = true;
  EXPECT_EQ(Sniff("1 2 3 4\n", xyzOnly).dialect.separator, FieldSeparator::Plain);

  EXPECT_TRUE(Sniff("a b\n1 2\n3 4\n").dialect.plain()) << "no table of points: the plain reading tells";
}

// A matrix of heights is refused by name, not read as a bogus point a row;
// wide point lists stay point lists; --columns reads a matrix as points.
TEST(DialectSniffer, MatricesAreNoPointLists) {
  std::string nonuniform = "0 10 20 30 40 50 60 70 80\n";
  std::string heights;
  std::string lidar;
  for (int row = 0; row < 5; ++row) {
    nonuniform += std::to_string(100 + 5 * row);
    for (int c = 0; c < 8; ++c) nonuniform += ' ' + std::to_string(200 + (row * 7 + c * 3) % 11) + ".5";
    nonuniform += '\n';
    for (int c = 0; c < 16; ++c) heights += std::to_string(410 + row * 3 + c % 5) + ".25 ";
    heights += '\n';
    // x y z intensity return returns direction edge class angle user source
    // time r g b, as LAS tools write them without a header.
    lidar += "540" + std::to_string(100 + row) + ".12 5514" + std::to_string(700 + row) +
             ".5 1012.3 " + std::to_string(800 + row) + " 1 2 0 0 2 -11 0 7 " +
             std::to_string(304156 + row) + ".123456 " + std::to_string(60 + row) + " 70 80\n";
  }
  const std::string eightColumns = "0 1 2 3 4 5 6 7\n1 2 3 4 5 6 7 8\n2 3 4 5 6 7 8 9\n";
  ReadingChoices byNumber;
  byNumber.columns = {"1", "2", "3"};
  const struct {
    const char* name;
    const std::string& text;
    const ReadingChoices& choices;
    bool refused;
  } cases[] = {
      {"gnuplot nonuniform matrix", nonuniform, {}, true},
      {"matrix of heights", heights, {}, true},
      {"matrix read by --columns", heights, byNumber, false},
      {"LAS attributes without a header", lidar, {}, false},
      {"eight rising columns, rows rising by one", eightColumns, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const InputReading reading = DecideReading(c.text, true, c.choices);
    EXPECT_EQ(reading.problem.find("matrix of values") != std::string::npos, c.refused)
        << reading.problem;
  }
}

// Data packed by other tools than gzip is named, not sniffed as text.
TEST(DialectSniffer, PackedDataIsNamed) {
  const std::pair<std::string, const char*> cases[] = {
      {"\xFD" "7zXZ\0\0\x04\xE6\xD6\xB4\x46"s, "xz-compressed data"},
      {"BZh91AY&SY\x8A\x2B"s, "bzip2-compressed data"},
      {"\x28\xB5\x2F\xFD\x24\x10"s, "zstd-compressed data"},
      {"PK\x03\x04\x14\0\0\0"s, "a ZIP archive"},
      {"BZh is no header\n1 2 3\n"s, nullptr},
  };
  for (const auto& [head, name] : cases) {
    const InputReading reading = DecideReading(head, true, {});
    if (name == nullptr) {
      EXPECT_EQ(reading.problem, "") << head;
    } else {
      EXPECT_EQ(reading.problem, std::string("cannot be read as points: it looks like ") + name +
                                     " (only gzip data is read: unpack it first)");
    }
  }
}

TEST(DialectFields, CutsAndReadsFields) {
  std::vector<std::string_view> f;
  CutFields("  1.5 ;\"a;b\"; \"x\"\"y\" ;", FieldSeparator::Semicolon, f);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0], "1.5");
  EXPECT_EQ(f[1], "a;b");
  EXPECT_EQ(f[2], "x\"\"y");
  EXPECT_EQ(f[3], "");
  CutFields("\t1\t 2  3 \r", FieldSeparator::Blanks, f);
  EXPECT_EQ(f.size(), 3u);
  CutFields("1\t\t3", FieldSeparator::Tab, f);
  EXPECT_EQ(f.size(), 3u);

  struct { const char* field; bool comma; ValueKind kind; double value; } values[] = {
      {"6,004167", true, ValueKind::Number, 6.004167},
      {"-0,5e3", true, ValueKind::Number, -500},
      {"1.234,5", true, ValueKind::Text, 0},
      {"1,2,3", true, ValueKind::Text, 0},
      {"1,", true, ValueKind::Text, 0},
      {",5", true, ValueKind::Text, 0},
      {"1,5", false, ValueKind::Text, 0},
      {"-Inf", false, ValueKind::NonFinite, 0},
      {"12.5m", false, ValueKind::Text, 0},
      {"", false, ValueKind::Empty, 0},
  };
  for (const auto& v : values) {
    SCOPED_TRACE(v.field);
    const FieldValue got = ReadFieldValue(v.field, v.comma);
    EXPECT_EQ(got.kind, v.kind);
    EXPECT_EQ(got.value, v.value);
  }
}

}  // namespace
}  // namespace quarnel
