// Text files whose points are not a plain list of lines: grids (ESRI ASCII,
// Surfer 6 text), ASCII PLY, OFF and Wavefront OBJ meshes, molecule XYZ
// files, Leica PTX scans, ASCII PCD point clouds. Their head
// is recognised from the first lines of a file, and their body read line by
// line into points, as ParaView's readers of these formats place them.
// Binary PLY, WKT geometry and binary data are recognised too, to be refused
// with a reason rather than read as lines that are all skipped.
//
// Every number goes through the number reader (ScanNumber), and the grid
// coordinates are formed with the roundings named in shaped_text.cpp only,
// so that a file gives the same bits on every machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

enum class TextShape : unsigned char {
  PointList,   // nothing recognised here: a table of points, for the caller's own reader
  EsriGrid,    // ESRI ASCII grid
  SurferGrid,  // Surfer 6 text grid ("DSAA")
  Ply,         // ASCII PLY
  Off,         // OFF / COFF / NOFF / CNOFF (and their ST variants) text meshes
  Obj,         // Wavefront OBJ: the "v" lines are the points
  Ptx,         // Leica PTX: scans, each a head with its registration, then its points
  Pcd,         // ASCII PCD (the Point Cloud Library's format)
  Molecule,    // molecule XYZ, one frame or several
  Refused,     // recognised, but not points: binary PLY or OFF, WKT geometry, binary data
};

// How many first lines RecogniseShape should see, unless the file has fewer:
// every head it recognises fits in them, except PLY and OFF heads with long
// comment blocks, which are refused when they do not end within the lines seen.
inline constexpr std::size_t kShapeLookLines = 64;

struct ShapedHead {
  TextShape shape = TextShape::PointList;
  // For messages: "an ESRI ASCII grid", "a Surfer grid", "an ASCII PLY mesh",
  // "an OFF mesh", "a Wavefront OBJ mesh", "a molecule XYZ file", "a binary PLY file", "WKT geometry", ...
  std::string name;
  // Non-empty: the file is refused with this text, which tells why ("its head
  // gives no cellsize"). Always non-empty for shape Refused.
  std::string error;
  // How many leading lines the head takes: the body starts after them.
  std::size_t headLines = 0;
  // The names of the values each point carries besides x y z, in order: the
  // PLY vertex properties other than x, y and z, as the head writes them.
  std::vector<std::string> attributes;

  // The body's layout as the head gives it, for ShapedBody.
  struct Layout {
    // Grids: cells per row and rows; the x of column i is GridCoordinate(
    // xOrigin, i + xOffset, xStep) (shaped_text.cpp), the y of row index j
    // likewise.
    std::uint64_t columns = 0;
    std::uint64_t rows = 0;
    double xOrigin = 0, yOrigin = 0;
    double xStep = 0, yStep = 0;
    double xOffset = 0, yOffset = 0;  // 0.5 for an ESRI corner origin, else 0
    bool topRowFirst = false;  // ESRI: the first row is the northernmost
    bool hasNoData = false;    // ESRI: NODATA_value given
    double noData = 0;
    // PLY: lines of the elements declared before the vertices, skipped first.
    std::uint64_t skippedLines = 0;
    // PLY, OFF and PCD: vertices; molecule: atoms of the first frame; PTX:
    // the points of the first scan, returns or not.
    std::uint64_t items = 0;
    // Values on a vertex line: PLY exactly minValues; OFF minValues to
    // maxValues; molecule at least minValues (element and x y z); PTX
    // exactly minValues (x y z intensity, and red green blue); PCD exactly
    // minValues.
    std::size_t minValues = 0;
    std::size_t maxValues = 0;
    // PLY and PCD: the positions of x, y and z among the vertex values.
    std::size_t xAt = 0, yAt = 1, zAt = 2;
  } layout;
};

// The points a recognised head announces (a grid's cells, a mesh's
// vertices, a molecule file's first frame), which its body gives at the
// most but for left-out cells and further frames; 0 for other shapes.
std::uint64_t AnnouncedPoints(const ShapedHead& head) noexcept;

// Looks at the first lines of a text (each without its line end; a CR at the
// end may remain; a UTF-8 BOM is already gone). `wholeFile` tells whether
// these are all the lines of the file; give at least kShapeLookLines
// otherwise. Returns shape PointList for anything it does not recognise,
// including every table of numbers with or without a header line.
ShapedHead RecogniseShape(std::span<const std::string_view> lines, bool wholeFile);

struct ShapedPoint {
  double x, y, z;
};

// Reads the body of a recognised file line by line, after its head lines.
// Memory stays the same whatever counts the head gives.
// The head of one scan of a Leica PTX file, as its ten lines are read:
// its columns and rows, and its registration, one column a coordinate (the
// matrix's x, y and z rows' values for it, then its translation).
struct ScanHead {
  std::uint64_t columns = 0;
  std::uint64_t rows = 0;
  std::array<std::array<double, 4>, 3> registration{};
  // Its points, returns or not; none when there are too many to count.
  [[nodiscard]] std::optional<std::uint64_t> Points() const noexcept;
};

class ShapedBody {
 public:
  // A head with an error, or of shape PointList or Refused, gives a body that
  // is done at once.
  explicit ShapedBody(const ShapedHead& head);

  // One body line: appends the points it gives to `points`, and for each of
  // them attributes.size() values to `attributes`. Returns false when the
  // line does not fit the format (text where a number must be, a wrong number
  // of values on a vertex line, a vertex or atom at NaN or infinity, values
  // beyond the grid's last cell): the caller skips and counts it. Blank
  // lines (and OFF comments) give nothing and are no fault, except within a
  // molecule frame's atoms, where every line is one atom. On a grid
  // line the cells that fit still give their points, and a cell that is no
  // number keeps its place (the cells after it stay where they are), unless
  // the line holds no number at all. Grid cells equal to NODATA_value, Surfer
  // blanks and cells at NaN or infinity give no point and are no fault. An
  // OBJ line other than a vertex gives no point; it does not fit when it is
  // no OBJ statement, or numbers stand where the statement has none (a
  // list of coded points, "g 1.5 2.5 3.5").
  bool Take(std::string_view line, std::vector<ShapedPoint>& points,
            std::vector<double>& attributes);

  // Whether the lines from here on give no more points (PLY and OFF: all
  // vertices read; a grid: all cells read). Never for a molecule file, whose
  // frames go on to its end, nor for an OBJ file, whose vertices may, nor
  // for a PTX file, whose scans may, nor for a PCD file, whose lines past
  // its points are told.
  [[nodiscard]] bool done() const noexcept;

  // After the last line: what the body lacks of what the head promised ("it
  // ends after 3 of 4 rows"), or empty.
  [[nodiscard]] std::string Finish() const;

 private:
  enum class Stage : unsigned char { Done, SkipLines, Items, FrameCount, FrameComment, ScanHead };

  bool TakeGridLine(std::string_view line, std::vector<ShapedPoint>& points);
  bool TakeVertexLine(std::string_view line, std::vector<ShapedPoint>& points,
                      std::vector<double>& attributes);
  bool TakeFrameLine(std::string_view line, std::vector<ShapedPoint>& points);
  bool TakeObjLine(std::string_view line, std::vector<ShapedPoint>& points);
  bool TakeScanLine(std::string_view line, std::vector<ShapedPoint>& points,
                    std::vector<double>& attributes);
  bool TakeScanHeadLine();
  bool ReadVertexValues();
  void AppendAttributes(std::vector<double>& attributes) const;

  TextShape shape_;
  ShapedHead::Layout layout_;
  std::size_t attributeCount_;
  Stage stage_;
  std::uint64_t cells_ = 0;      // grid cells read
  std::uint64_t remaining_ = 0;  // lines still to skip, vertices or atoms still to read
  std::uint64_t frameItems_ = 0; // atoms the current frame promised
  std::uint64_t frame_ = 1;      // the current frame or scan, from 1
  bool linesPastTold_ = false;   // lines after the last point do not fit (PCD)
  std::size_t scanHeadLine_ = 0; // the line of a scan's head to come, from 0
  ScanHead scan_;                // the scan being read
  std::vector<std::string_view> tokens_;  // one line's values, reused
  std::vector<double> values_;            // one vertex line's numbers, reused
};

}  // namespace quarnel
