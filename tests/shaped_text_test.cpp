/*
 * Runs text fixtures through RecogniseShape and ShapedBody and checks the points, attributes,
 * refused lines and messages that come out. Convert is the main path: it splits the text,
 * recognises the head, gives Take the lines behind it until the body is done, and asks Finish
 * last. Tables of labelled cases drive the tests for files that give points, for refused heads and
 * for point lists, which go to RecogniseShape alone. Two further tests cover where a body ends and
 * what comes of a fixture cut short.
 */
#include "shaped_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {
namespace {

using S = TextShape;
using namespace std::string_literals;

// Splits at '\n' and leaves a '\r' on its line, so the code under test meets CRLF files as they
// are. Blank lines stay as empty views, but a final '\n' adds none: "a\n\nb\n" gives "a", "" and
// "b", and empty text gives no lines. The views point into text, so its characters must outlive
// the result.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    // A last line without '\n' must end the loop here: npos + 1 wraps to 0, so remove_prefix would
    // drop nothing and the same line would be added for ever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// A whole file through the head and the body, as the caller runs it.
struct Outcome {
  ShapedHead head;
  std::vector<ShapedPoint> points;
  std::vector<double> attributes;
  std::size_t skipped = 0;  // lines Take refused
  std::string finish;
};

Outcome Convert(std::string_view text, bool wholeFile = true) {
  const std::vector<std::string_view> lines = LinesOf(text);
  Outcome outcome;
  outcome.head = RecogniseShape(lines, wholeFile);
  ShapedBody body(outcome.head);
  // headLines is also the index of the first body line. done() is asked before each Take, so a
  // body that wants nothing gets no line, and faces behind the last vertex do not count as
  // skipped. A refused line does not end the run.
  for (std::size_t i = outcome.head.headLines; i < lines.size() && !body.done(); ++i) {
    if (!body.Take(lines[i], outcome.points, outcome.attributes)) ++outcome.skipped;
  }
  outcome.finish = body.Finish();
  return outcome;
}

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void ExpectPoints(const std::vector<ShapedPoint>& expected, const std::vector<ShapedPoint>& got) {
  // A failed ASSERT_EQ returns from this function alone. That keeps got[i] in range below, while
  // the calling test goes on to its other checks.
  ASSERT_EQ(expected.size(), got.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(SameBits(expected[i].x, got[i].x) && SameBits(expected[i].y, got[i].y) &&
                SameBits(expected[i].z, got[i].z))
        << "point " << i << ": expected " << expected[i].x << ' ' << expected[i].y << ' '
        << expected[i].z << ", got " << got[i].x << ' ' << got[i].y << ' ' << got[i].z;
  }
}

// ---------------------------------------------------------------------------
// Files of each format, as tools export them, with the points they give.

struct FormatCase {
  const char* label;
  std::string text;
  S shape;
  // Blank and comment lines before or inside the head count too: OffTetrahedron has 5, from its
  // first comment to its count line.
  std::size_t headLines;
  // In the order of the file's values, so an Esri grid starts with its largest y and a Surfer grid
  // with its smallest.
  std::vector<ShapedPoint> points;
  std::vector<std::string> attributeNames = {};
  // Flat, point after point, with one value per attribute name: three vertices with four
  // attributes make the 12 values of PlyCloudCompare.
  std::vector<double> attributes = {};
  std::size_t skipped = 0;
  std::string finish = {};
};

// A corner origin needs half a cell added: in EsriGdal column 0 lies at 440720 + 0.5 * 60 = 440750
// and the first of 3 rows at 3750120 + 2.5 * 60 = 3750270. Two of its 12 cells hold the NODATA
// value, which leaves 10 points. Surfer limits are node positions, so 3 nodes from 0 to 10 are two
// steps of 5 apart. The fields are filled by position, so a case that sets skipped or finish
// passes {} for unused attribute fields.
const FormatCase kFormatCases[] = {
    // GDAL's AAIGrid: corner origin, NODATA cells left out, the first row
    // the northernmost.
    {"EsriGdal",
     "ncols        4\n"
     "nrows        3\n"
     "xllcorner    440720.000000000000\n"
     "yllcorner    3750120.000000000000\n"
     "cellsize     60.000000000000\n"
     "NODATA_value  -9999\n"
     " 107 123 132 115\n"
     " -9999 111 120 121\n"
     " 99 105 -9999 130\n",
     S::EsriGrid, 6,
     {{440750, 3750270, 107}, {440810, 3750270, 123}, {440870, 3750270, 132},
      {440930, 3750270, 115}, {440810, 3750210, 111}, {440870, 3750210, 120},
      {440930, 3750210, 121}, {440750, 3750150, 99}, {440810, 3750150, 105},
      {440930, 3750150, 130}}},
    // Centre origin, dx and dy, keywords in another order and case, CRLF,
    // rows wrapped over lines. x of column 3 is 0.3 + 3 * 0.1 rounded once:
    // 0.6 (rounded twice, 0.6000000000000001).
    {"EsriCentreWrapped",
     "NROWS 2\r\nXLLCENTER 0.3\r\nncols 4\r\nyllCenter 1.1\r\nDX 0.1\r\nDY 0.7\r\n"
     "1 2 3\r\n4 5 -1.5e1\r\n6 7\r\n",
     S::EsriGrid, 6,
     {{0.3, 1.8, 1}, {0.4, 1.8, 2}, {0.5, 1.8, 3}, {0.6, 1.8, 4},
      {0.3, 1.1, 5}, {0.4, 1.1, -15}, {0.5, 1.1, 6}, {0.6, 1.1, 7}}},
    // Two rows on one line; the corner origin's half cell rounded with the
    // product (0.1 + 1.5 * 0.3 is 0.55 once rounded, 0.5499999999999999
    // twice), NODATA 0.
    {"EsriCornerOneLine",
     "ncols 4\nnrows 2\nxllcorner 0.1\nyllcorner -0.1\ncellsize 0.3\nnodata_value 0\n"
     "0 1 2 3 4 5 6 0.0\n",
     S::EsriGrid, 6,
     {{0.55, 0.35, 1}, {0.85, 0.35, 2}, {1.15, 0.35, 3},
      {0.25, 0.04999999999999999, 4}, {0.55, 0.04999999999999999, 5},
      {0.85, 0.04999999999999999, 6}}},
    // Surfer 6: rows from ylo up, a row wrapped, a blank line between rows,
    // a blanked node.
    {"SurferBlanked",
     "DSAA\n3 2\n0 10\n-5 5\n1.5 5.5\n1.5 2.5\n1.70141e+038\n\n3.5 4.5 5.5\n",
     S::SurferGrid, 5,
     {{0, -5, 1.5}, {5, -5, 2.5}, {0, 5, 3.5}, {5, 5, 4.5}, {10, 5, 5.5}}},
    // The node step (0.4 - 0.1) / 3 is 0.10000000000000002; node 3 is
    // 0.1 + 3 * step rounded once, 0.4000000000000001 (twice: 0.4).
    {"SurferRounding",
     "DSAA\r\n4 3\r\n0.1 0.4\r\n-1.1 2.2\r\n0 11\r\n0 1 2 3\r\n4 5 6 7\r\n8 9 10 11\r\n",
     S::SurferGrid, 5,
     {{0.1, -1.1, 0}, {0.2, -1.1, 1}, {0.30000000000000004, -1.1, 2},
      {0.4000000000000001, -1.1, 3}, {0.1, 0.55, 4}, {0.2, 0.55, 5},
      {0.30000000000000004, 0.55, 6}, {0.4000000000000001, 0.55, 7}, {0.1, 2.2, 8},
      {0.2, 2.2, 9}, {0.30000000000000004, 2.2, 10}, {0.4000000000000001, 2.2, 11}}},
    // CloudCompare: colours and a scalar field, faces after the vertices.
    {"PlyCloudCompare",
     "ply\nformat ascii 1.0\ncomment Created by CloudCompare v2.12\n"
     "obj_info Generated by CloudCompare!\nelement vertex 3\nproperty float x\n"
     "property float y\nproperty float z\nproperty uchar red\nproperty uchar green\n"
     "property uchar blue\nproperty float scalar_Intensity\nelement face 1\n"
     "property list uchar int vertex_indices\nend_header\n"
     "0.5 1 -2 255 0 10 0.25\n1.5 2 -3 0 255 20 0.5\n2.5 3 -4 0 0 255 1\n3 0 1 2\n",
     S::Ply, 15,
     {{0.5, 1, -2}, {1.5, 2, -3}, {2.5, 3, -4}},
     {"red", "green", "blue", "scalar_Intensity"},
     {255, 0, 10, 0.25, 0, 255, 20, 0.5, 0, 0, 255, 1}},
    // An element before the vertices (its lines skipped), x y z not first
    // and not in order, CRLF.
    {"PlyElementFirst",
     "ply\r\nformat ascii 1.0\r\nelement camera 1\r\nproperty float view_px\r\n"
     "property float view_py\r\nproperty float view_pz\r\nelement vertex 2\r\n"
     "property float confidence\r\nproperty double z\r\nproperty double y\r\n"
     "property double x\r\nend_header\r\n9 9 9\r\n0.75 3 2 1\r\n1 -6 -5 -4\r\n",
     S::Ply, 12,
     {{1, 2, 3}, {-4, -5, -6}},
     {"confidence"},
     {0.75, 1}},
    // Open3D: doubles and normals.
    {"PlyNormals",
     "ply\nformat ascii 1.0\ncomment Created by Open3D\nelement vertex 2\n"
     "property double x\nproperty double y\nproperty double z\nproperty double nx\n"
     "property double ny\nproperty double nz\nend_header\n"
     "1e-3 2 3 0 0 1\n4 5 6 0 -1 0\n",
     S::Ply, 11,
     {{1e-3, 2, 3}, {4, 5, 6}},
     {"nx", "ny", "nz"},
     {0, 0, 1, 0, -1, 0}},
    // Geomview: comments before the keyword, between the lines and after
    // values; faces after the vertices.
    {"OffTetrahedron",
     "# tetrahedron\nOFF\n\n# vertices faces edges\n4 4 6\n0 0 0\n1 0 0\n# apex next\n"
     "0 1 0  # a comment after the values\n0 0 1.5\n3 0 1 2\n3 0 1 3\n3 1 2 3\n3 0 2 3\n",
     S::Off, 5,
     {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1.5}}},
    // Counts on the keyword line, colours ignored.
    {"CoffCountsOnKeywordLine",
     "COFF 3 1 3\n0.5 0.5 0 255 0 0 255\n1.5 0.5 0 0 255 0 255\n1 1.5 0 0 0 255\n3 0 1 2\n",
     S::Off, 1,
     {{0.5, 0.5, 0}, {1.5, 0.5, 0}, {1, 1.5, 0}}},
    {"NoffNormals",
     "NOFF\n2 0 0\n1 2 3 0 0 1\n4 5 6 0 1 0\n",
     S::Off, 2,
     {{1, 2, 3}, {4, 5, 6}}},
    // Two frames of a water molecule; element symbols in any case.
    {"MoleculeTwoFrames",
     "3\nwater, frame 1\n"
     "O 0.000000 0.000000 0.117790\nH 0.000000 0.755453 -0.471161\n"
     "H 0.000000 -0.755453 -0.471161\n"
     "3\nwater, frame 2 (t = 0.5 fs)\n"
     "O   0.000000   0.000000   0.120000\nH   0.000000   0.760000  -0.480000\n"
     "h   0.000000  -0.760000  -0.480000\n\n",
     S::Molecule, 2,
     {{0, 0, 0.117790}, {0, 0.755453, -0.471161}, {0, -0.755453, -0.471161},
      {0, 0, 0.12}, {0, 0.76, -0.48}, {0, -0.76, -0.48}}},
    // Extended XYZ: more columns after x y z, three-letter labels.
    {"MoleculeExtended",
     "2\nLattice=\"5 0 0 0 5 0 0 0 5\" Properties=species:S:1:pos:R:3:forces:R:3\n"
     "Cl 1 2 3 0.1 0.2 0.3\nUnk -1 -2 -3 0 0 0\n",
     S::Molecule, 2,
     {{1, 2, 3}, {-1, -2, -3}}},

    // Body lines that do not fit, and bodies shorter than their heads.
    // A text cell keeps its place; a line without numbers takes none.
    {"EsriTextCell",
     "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 x 3\n-- next row --\n4 5 6\n",
     S::EsriGrid, 5,
     {{0.5, 1.5, 1}, {2.5, 1.5, 3}, {0.5, 0.5, 4}, {1.5, 0.5, 5}, {2.5, 0.5, 6}},
     {}, {}, 2},
    {"EsriShortRows",
     "ncols 2\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 2\n1 2\n3 4\n",
     S::EsriGrid, 5,
     {{1, 5, 1}, {3, 5, 2}, {1, 3, 3}, {3, 3, 4}},
     {}, {}, 0, "it ends after 2 of 3 rows"},
    {"SurferShortWithinRow",
     "DSAA\n3 3\n0 2\n0 2\n0 9\n1 2 3\n4 5\n",
     S::SurferGrid, 5,
     {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {0, 1, 4}, {1, 1, 5}},
     {}, {}, 0, "it ends after 5 of 9 cells, within row 2 of 3"},
    // More values than cells: those that fit count, the line is refused.
    {"SurferValuesBeyondGrid",
     "DSAA\n2 2\n0 1\n0 1\n0 9\n1 2 3 4 5\n",
     S::SurferGrid, 5,
     {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 1, 4}},
     {}, {}, 1},
    {"PlyWrongValueCountAndShort",
     "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
     "property float z\nend_header\n1 2 3 4\n5 6 7\n",
     S::Ply, 7,
     {{5, 6, 7}},
     {}, {}, 1, "it ends after 2 of 3 vertices"},
    {"PlyEndsBeforeVertices",
     "ply\nformat ascii 1.0\nelement face 4\nproperty list uchar int vertex_indices\n"
     "element vertex 1\nproperty float x\nproperty float y\nproperty float z\nend_header\n"
     "3 0 1 2\n",
     S::Ply, 9,
     {},
     {}, {}, 0, "it ends before its vertices, after 1 of the 4 lines of the elements before them"},
    {"OffTextAndNotFinite",
     "OFF\n3 0 0\n1 2 abc\n1 2 +INF\n1 2 3 4\n",
     S::Off, 2,
     {},
     {}, {}, 3},
    // A count line that is no count: the lines after it do not fit until
    // the next count line.
    {"MoleculeBadCountThenShortFrame",
     "1\nfirst\nC 1 2 3\nthree\nsecond\nC 4 5 6\n3\nthird\nN 7 8 9\n",
     S::Molecule, 2,
     {{1, 2, 3}, {7, 8, 9}},
     {}, {}, 3, "it ends after 1 of 3 atoms of frame 2"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. Without it, messages would show the parameter as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.label; }

class ShapedFormats : public ::testing::TestWithParam<FormatCase> {};

// Each fixture counts as a whole file here, and a body shorter than its head promises is no error
// of the head: it shows up in finish, with head.error still empty.
TEST_P(ShapedFormats, GivesThePointsOfItsFormat) {
  const FormatCase& c = GetParam();
  const Outcome outcome = Convert(c.text);
  EXPECT_EQ(c.shape, outcome.head.shape);
  EXPECT_EQ("", outcome.head.error);
  EXPECT_EQ(c.headLines, outcome.head.headLines);
  EXPECT_EQ(c.attributeNames, outcome.head.attributes);
  ExpectPoints(c.points, outcome.points);
  // Vector equality uses ==, so unlike the points, attributes would not tell -0.0 from 0.0.
  EXPECT_EQ(c.attributes, outcome.attributes);
  EXPECT_EQ(c.skipped, outcome.skipped);
  EXPECT_EQ(c.finish, outcome.finish);
}

// The label ends the test's name, as in Shaped/ShapedFormats.GivesThePointsOfItsFormat/EsriGdal.
// GoogleTest takes only letters, digits and underscores there and needs the names to be unique, so
// a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(Shaped, ShapedFormats, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The body stops at the end of the vertices or cells: faces are not fed.
TEST(ShapedBodyEnd, IsDoneAfterTheVerticesAndTheCells) {
  // A face element follows the one vertex, so done() must turn true although the head announces
  // another line. The text sits in a variable because LinesOf returns views into it.
  const std::string ply =
      "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
      "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";
  const std::vector<std::string_view> lines = LinesOf(ply);
  const ShapedHead head = RecogniseShape(lines, true);
  ShapedBody body(head);
  std::vector<ShapedPoint> points;
  std::vector<double> attributes;
  EXPECT_FALSE(body.done());
  EXPECT_TRUE(body.Take("1 2 3", points, attributes));
  EXPECT_TRUE(body.done());
  EXPECT_EQ("", body.Finish());

  const std::vector<std::string_view> grid = LinesOf("DSAA\n2 2\n0 1\n0 1\n0 1\n");
  ShapedBody gridBody(RecogniseShape(grid, true));
  // Cells are counted across line ends: three values fill row 1 and half of row 2, so the body
  // still waits for the fourth.
  EXPECT_TRUE(gridBody.Take("1 2 3", points, attributes));
  EXPECT_FALSE(gridBody.done());
  EXPECT_TRUE(gridBody.Take("4", points, attributes));
  EXPECT_TRUE(gridBody.done());
}

// ---------------------------------------------------------------------------
// Heads that are recognised and refused.

struct HeadCase {
  const char* label;
  std::string text;
  // A format that can be read keeps its own shape beside the error, as PlyNoZ keeps S::Ply. Kinds
  // that are not read at all, such as binary PLY, have S::Refused.
  S shape;
  std::string name;
  std::string error;
  // PlyNoEndHeader and PlyHeadBeyondLinesSeen hold the same text and differ in this flag alone: a
  // whole file lacks its end_header, while the beginning of a longer one has just not reached it
  // within 4 lines.
  bool wholeFile = true;
};

// Texts with NUL bytes carry the s suffix, because a std::string made from a plain literal would
// stop at the first NUL. The Utf16 literal is split after \xFE, as a hex escape takes in the hex
// digits behind it and would swallow the 1. Some numbers lie past a limit: 18446744073709551616 is
// 2^64, one more than 64 bits hold, and the last column of EsriBeyondRange would lie at 1e308 +
// 3.5 * 1e308 = 4.5e308, while a double ends near 1.8e308.
const HeadCase kHeadCases[] = {
    {"EsriNoCellsize", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\nNODATA_value -9999\n1 2\n3 4\n",
     S::EsriGrid, "an ESRI ASCII grid", "its head gives no cellsize"},
    {"EsriDxWithoutDy", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ndx 1\n1 2\n3 4\n",
     S::EsriGrid, "an ESRI ASCII grid", "its head gives dx but no dy"},
    {"EsriNegativeColumns", "ncols -2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n",
     S::EsriGrid, "an ESRI ASCII grid", "its head's ncols is negative"},
    {"EsriHugeRows", "ncols 2\nnrows 99999999999999999999999\nxllcorner 0\nyllcorner 0\ncellsize 1\n",
     S::EsriGrid, "an ESRI ASCII grid", "its head's nrows is too large to be read"},
    {"EsriCellCountOverflows",
     "ncols 9007199254740992\nnrows 9007199254740992\nxllcorner 0\nyllcorner 0\ncellsize 1\n",
     S::EsriGrid, "an ESRI ASCII grid", "its head gives more cells than can be counted"},
    {"EsriNegativeCellsize", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize -1\n",
     S::EsriGrid, "an ESRI ASCII grid", "its head gives a cell size that is not positive"},
    {"EsriCornerAndCentre",
     "ncols 2\nnrows 2\nxllcorner 0\nxllcenter 0\nyllcorner 0\ncellsize 1\n",
     S::EsriGrid, "an ESRI ASCII grid", "its head gives both xllcorner and xllcenter"},
    {"EsriTwice", "ncols 2\nNCOLS 2\n", S::EsriGrid, "an ESRI ASCII grid",
     "its head gives ncols twice"},
    {"EsriBeyondRange", "ncols 4\nnrows 1\nxllcorner 1e308\nyllcorner 0\ncellsize 1e308\n",
     S::EsriGrid, "an ESRI ASCII grid", "its cells reach beyond the range of numbers"},
    {"SurferOneColumn", "DSAA\n1 3\n0 1\n0 1\n0 1\n", S::SurferGrid, "a Surfer grid",
     "its head gives nx below 2"},
    {"SurferCutHead", "DSAA\n2 2\n0 1\n", S::SurferGrid, "a Surfer grid",
     "its head ends before its \"ylo yhi\" line"},
    {"SurferBinary", "DSBB\x02\x00\x03"s, S::Refused, "a binary Surfer grid",
     "only Surfer text grids (DSAA) are read"},
    {"PlyBinary",
     "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty float x\nend_header\n"
     "\x01\x02\x00\x7f"s,
     S::Refused, "a binary PLY file", "only ASCII PLY files are read"},
    {"PlyListOnVertex",
     "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
     "property float z\nproperty list uchar float weights\nend_header\n",
     S::Ply, "an ASCII PLY mesh", "its vertex element has a list property"},
    {"PlyNoZ",
     "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nend_header\n",
     S::Ply, "an ASCII PLY mesh", "its vertex element has no z property"},
    {"PlyNoEndHeader", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n", S::Ply,
     "an ASCII PLY mesh", "its head has no end_header"},
    {"PlyHeadBeyondLinesSeen", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n",
     S::Ply, "an ASCII PLY mesh", "its head does not end within its first 4 lines", false},
    {"PlyCountNotWhole",
     "ply\nformat ascii 1.0\nelement vertex 1e9\nproperty float x\nend_header\n", S::Ply,
     "an ASCII PLY mesh", "its head's count of element vertex is not a whole number"},
    {"PlyHugeCount",
     "ply\nformat ascii 1.0\nelement vertex 18446744073709551616\nend_header\n", S::Ply,
     "an ASCII PLY mesh", "its head's count of element vertex is too large to be read"},
    {"OffNegativeCount", "OFF\n# counts\n-4 0 0\n", S::Off, "an OFF mesh",
     "its head's vertex count is negative"},
    {"OffBinary", "OFF BINARY\n\x00\x00\x00\x04"s, S::Refused, "a binary OFF file",
     "only OFF text files are read"},
    {"OffFourDimensions", "4OFF\n1 0 0\n1 2 3 1\n", S::Off, "an OFF mesh",
     "its vertices have other than three coordinates (4OFF, nOFF)"},
    {"WktPointZ", "POINT Z (1 2 3)\n", S::Refused, "WKT geometry",
     "it is geometry in well-known text"},
    {"WktJoinedDimension", "linestringzm(0 0 0 0, 1 1 1 1)\n", S::Refused, "WKT geometry",
     "it is geometry in well-known text"},
    {"WktEmpty", "\nMultiPolygon EMPTY\n", S::Refused, "WKT geometry",
     "it is geometry in well-known text"},
    {"WktCollection", "GEOMETRYCOLLECTION (POINT (1 2), LINESTRING (0 0, 1 1))\n", S::Refused,
     "WKT geometry", "it is geometry in well-known text"},
    {"WktWithSrid", "SRID=4326;MULTIPOINT ((1 2), (3 4))\n", S::Refused, "WKT geometry",
     "it is geometry in well-known text"},
    {"BinaryData", "LASF\x00\x00\x01\x02\x0e\x0f\n\x10\x11"s, S::Refused,
     "binary data", "it is not text"},
    {"Utf16", "\xFF\xFE" "1\x00 \x00" "2\x00"s, S::Refused, "UTF-16 text",
     "it is text in UTF-16, not in UTF-8 or ASCII"},
};

void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.label; }

class ShapedHeads : public ::testing::TestWithParam<HeadCase> {};

// Goes through Convert and not RecogniseShape alone, to check that the body honours a head with an
// error: EsriNoCellsize has value lines, and none of them may become a point.
TEST_P(ShapedHeads, AreRefusedWithTheirReason) {
  const HeadCase& c = GetParam();
  const Outcome outcome = Convert(c.text, c.wholeFile);
  EXPECT_EQ(c.shape, outcome.head.shape);
  EXPECT_EQ(c.name, outcome.head.name);
  EXPECT_EQ(c.error, outcome.head.error);
  // Nothing of a refused file is read.
  EXPECT_TRUE(outcome.points.empty());
  EXPECT_EQ("", outcome.finish);
  // A fresh body must be done before its first Take; this is what keeps the loop in Convert from
  // feeding it.
  EXPECT_TRUE(ShapedBody(outcome.head).done());
}

INSTANTIATE_TEST_SUITE_P(Shaped, ShapedHeads, ::testing::ValuesIn(kHeadCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Point lists: left to the caller's reader.

struct ListCase {
  const char* label;
  std::string text;
  bool wholeFile = true;
};

// Several of these come close to a recognised shape. AtomThenNumbers has a count, a comment and an
// atom line, but its second atom line is bare numbers. CountTooLargeForMolecule has a count of 20
// digits, above the 64-bit limit of about 1.8e19. "Offset" only starts like OFF, and the bracket
// after "Polygon" holds a word instead of coordinates. StrayControlCharacter shows that a single
// control byte does not make a file binary data.
const ListCase kListCases[] = {
    {"Empty", ""},
    {"BlankLines", "\n \r\n\t\n"},
    {"PlainXyz", "1 2 3\n4 5 6\n"},
    {"HeaderXYZComma", "X,Y,Z\n1,2,3\n4,5,6\n"},
    {"HeaderWithIntensity", "X,Y,Z,Intensity\r\n1,2,3,40\r\n"},
    {"HeaderLowercase", "x y z\n1 2 3\n"},
    {"HeaderWordPoint", "Point X Y Z\n1 2 3 4\n"},
    {"PtsIntensity", "3\n1 2 3 100\n4 5 6 110\n7 8 9 120\n"},
    {"PtsColours", "2\n1 2 3 -1200 255 128 0\n4 5 6 -1300 0 128 255\n"},
    {"PtsBeyondLinesSeen", "2\n1 2 3 100\n", false},
    {"GeoEas", "Walker Lake sample (2021)\n3\nX\nY\nV\n11 8 0.0\n8 30 0.0\n"},
    {"Gnuplot", "# x y z\n0 0 1\n0 1 2\n\n1 0 3\n1 1 4\n"},
    {"CsvWithWktColumn", "WKT,id\n\"POINT (1 2 3)\",1\n\"POINT (4 5 6)\",2\n"},
    {"CsvWithGeometryColumn", "id;geometry\n1;POINT Z (1 2 3)\n"},
    {"CountThenNumbers", "2\ncomment\n1 2 3\n4 5 6\n"},
    {"AtomThenNumbers", "2\ncomment\nH 0 0 0\n5 5 5\n"},
    {"CountTooLargeForMolecule", "99999999999999999999\ncomment\nH 0 0 0\n"},
    {"CountOnly", "1\n"},
    {"StrayControlCharacter", "1 2 3\x01\n4 5 6\n"},
    {"WordOffInText", "Offset x y z\n1 2 3\n"},
    {"TitleLikePolygon", "Polygon (survey) points\n1 2 3\n"},
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.label; }

class ShapedLists : public ::testing::TestWithParam<ListCase> {};

// A point list is no refusal, so its error stays empty and no ShapedBody is needed.
TEST_P(ShapedLists, AreLeftToThePointReader) {
  const ListCase& c = GetParam();
  const std::vector<std::string_view> lines = LinesOf(c.text);
  const ShapedHead head = RecogniseShape(lines, c.wholeFile);
  EXPECT_EQ(S::PointList, head.shape);
  EXPECT_EQ("", head.error);
  // With no head lines claimed, even a title or column header, as in GeoEas, is left to the other
  // reader, which can start at the first line.
  EXPECT_EQ(0u, head.headLines);
}

INSTANTIATE_TEST_SUITE_P(Shaped, ShapedLists, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A file cut anywhere, seen whole or as the first lines of a longer one:
// a shape or an error, never a crash, and bodies that stay within their
// heads.
TEST(ShapedCut, EveryPrefixOfEveryFixtureIsHandled) {
  for (const FormatCase& c : kFormatCases) {
    for (std::size_t length = 0; length <= c.text.size(); ++length) {
      for (const bool wholeFile : {true, false}) {
        const Outcome outcome = Convert(std::string_view(c.text).substr(0, length), wholeFile);
        // The reverse does not hold: a head that is cut short may carry an error under its own
        // shape, which the next check covers.
        if (outcome.head.shape == S::Refused) {
          EXPECT_NE("", outcome.head.error);
        }
        if (!outcome.head.error.empty()) {
          EXPECT_TRUE(outcome.points.empty());
        }
        // A point and its attribute values must be added together or not at all. If a line cut
        // among its attributes gave only some of them, the flat vector would fall out of step with
        // the points. Both sides are 0 for shapes without attributes.
        EXPECT_EQ(outcome.points.size() * outcome.head.attributes.size(),
                  outcome.attributes.size());
        // The extra point allows for a last line that reads differently once cut.
        // OffTextAndNotFinite gives no points in full, but when its last line "1 2 3 4" is cut
        // after the 3, that line is a good vertex, which makes one point against a size of 0.
        EXPECT_LE(outcome.points.size(), c.points.size() + 1) << c.label << " cut at " << length;
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
