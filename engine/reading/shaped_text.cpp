#include "shaped_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ascii_case.h"
#include "read_number.h"
#include "fused_multiply_add.h"
#include "text_limits.h"

namespace quarnel {
namespace {

// ---------------------------------------------------------------------------
// The arithmetic of grid coordinates. These two functions are the only
// places where a coordinate is computed; each rounding is named, so that
// the result is the same double on every machine (no contraction or
// reassociation can change it: the fused multiply-add is asked for).

// origin + index * step, rounded once: FusedMultiplyAdd forms the exact
// product and sum and rounds that to the nearest double. `index` is a whole number, or
// a whole number and a half, below 2^53, so it is exact as a double (and the
// index plus 0.5 that forms it is exact too).
double GridCoordinate(double origin, double index, double step) noexcept {
  return FusedMultiplyAdd(index, step, origin);
}

// One coordinate of a scan's point in the registered frame: the point, a
// row, times the registration matrix's column `c` for that coordinate, plus
// its translation: ((x * c0 + y * c1) + z * c2) + c3, each product and sum
// rounded once (the first product has -0 added, which leaves every product
// as it is, -0 included).
double RegisteredCoordinate(double x, double y, double z, const std::array<double, 4>& c) noexcept {
  double sum = FusedMultiplyAdd(x, c[0], -0.0);
  sum = FusedMultiplyAdd(y, c[1], sum);
  sum = FusedMultiplyAdd(z, c[2], sum);
  return FusedMultiplyAdd(1.0, sum, c[3]);
}

// The distance between neighbouring nodes of `nodes` (at least 2) from lo to
// hi: (hi - lo) / (nodes - 1), rounded twice: the subtraction, then the
// division. nodes - 1 is below 2^53, so exact as a double.
double NodeStep(double lo, double hi, std::uint64_t nodes) noexcept {
  const double span = hi - lo;
  return span / static_cast<double>(nodes - 1);
}

// ---------------------------------------------------------------------------
// Words and numbers of a line.

constexpr bool IsSpace(char c) noexcept {
  return IsNumberWhiteSpace(static_cast<unsigned char>(c));
}
constexpr bool IsLetter(char c) noexcept { return AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z'; }
constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) noexcept {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The words of `line`, parted by white space, into `words` (cleared first).
void SplitInto(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
}

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> words;
  SplitInto(line, words);
  return words;
}

// The line up to its first '#': OFF comments may follow anything.
std::string_view BeforeComment(std::string_view line) noexcept {
  return line.substr(0, line.find('#'));
}

// Whether `word` is nan, inf or infinity in any case, after an optional
// sign; its value then.
std::optional<double> NonFiniteWord(std::string_view word) noexcept {
  bool negative = false;
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  if (EqualIgnoringAsciiCase(word, "nan")) return std::numeric_limits<double>::quiet_NaN();
  if (EqualIgnoringAsciiCase(word, "inf") || EqualIgnoringAsciiCase(word, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  return std::nullopt;
}

// The value of `word` when the number reader takes all of it, or when it is
// nan, inf or infinity (as in point lines); nothing otherwise.
std::optional<double> NumberOf(std::string_view word) {
  if (word.empty()) return std::nullopt;
  // The number reader wants a NUL after the text.
  std::array<char, kMaxLineLength + 1> buffer;
  std::string longWord;
  const char* text = buffer.data();
  if (word.size() < buffer.size()) {
    std::memcpy(buffer.data(), word.data(), word.size());
    buffer[word.size()] = '\0';
  } else {
    longWord.assign(word);
    text = longWord.c_str();
  }
  const NumberScan scan = ScanNumber(text);
  if (scan.end == text + word.size()) return scan.value;
  return NonFiniteWord(word);
}

// The most items a count may give: beyond it, item numbers would no longer
// be exact as doubles, and no text file holds that many lines anyway.
constexpr std::uint64_t kMaxCount = std::uint64_t{1} << 53;

enum class CountKind : unsigned char { Count, NotCount, Negative, TooLarge };
struct Count {
  CountKind kind;
  std::uint64_t value;
};

// A count: decimal digits, an optional '+' before them.
Count CountOf(std::string_view word) noexcept {
  bool negative = false;
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  if (word.empty() || !std::all_of(word.begin(), word.end(), IsDigit)) {
    return {CountKind::NotCount, 0};
  }
  std::uint64_t value = 0;
  for (const char c : word) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kMaxCount) return {negative ? CountKind::Negative : CountKind::TooLarge, 0};
  }
  if (negative && value != 0) return {CountKind::Negative, 0};
  return {CountKind::Count, value};
}

// ---------------------------------------------------------------------------
// Heads.

ShapedHead Shaped(TextShape shape, std::string name) {
  ShapedHead head;
  head.shape = shape;
  head.name = std::move(name);
  return head;
}

ShapedHead Failed(ShapedHead head, std::string error) {
  head.error = std::move(error);
  head.headLines = 0;
  head.attributes.clear();
  return head;
}

ShapedHead Refused(std::string name, std::string error) {
  return Failed(Shaped(TextShape::Refused, std::move(name)), std::move(error));
}

std::string HeadNotEnded(std::size_t linesSeen) {
  return "its head does not end within its first " + std::to_string(linesSeen) + " lines";
}

std::string LineNumber(std::size_t index) { return std::to_string(index + 1); }

// The fault of a count that is not one.
std::string CountFault(const Count& count, std::string_view what) {
  const std::string head = "its head's " + std::string(what);
  switch (count.kind) {
    case CountKind::Negative:
      return head + " is negative";
    case CountKind::TooLarge:
      return head + " is too large to be read";
    default:
      return head + " is not a whole number";
  }
}

// Whether a grid whose first cell centre is `origin + offset * step` and
// last `origin + (count - 1 + offset) * step` has all its coordinates finite
// (GridCoordinate grows with the index).
bool GridFits(double origin, double offset, double step, std::uint64_t count) noexcept {
  return std::isfinite(GridCoordinate(origin, offset, step)) &&
         std::isfinite(GridCoordinate(origin, static_cast<double>(count - 1) + offset, step));
}

// ESRI ASCII grid. Head lines "keyword value" in any case and order, up to
// the first line that starts with something else.
enum EsriKey : unsigned char {
  kNcols, kNrows, kXllCorner, kXllCenter, kYllCorner, kYllCenter, kCellSize, kDx, kDy,
  kNoData, kEsriKeys
};
constexpr std::array<std::string_view, kEsriKeys> kEsriKeyNames = {
    "ncols", "nrows", "xllcorner", "xllcenter", "yllcorner",
    "yllcenter", "cellsize", "dx", "dy", "NODATA_value"};

std::optional<EsriKey> EsriKeyOf(std::string_view word) noexcept {
  for (std::size_t k = 0; k < kEsriKeys; ++k) {
    if (EqualIgnoringAsciiCase(word, kEsriKeyNames[k])) return static_cast<EsriKey>(k);
  }
  return std::nullopt;
}

bool IsEsriHeadLine(std::string_view line) {
  const std::vector<std::string_view> words = Split(line);
  return words.size() == 2 && EsriKeyOf(words[0]).has_value();
}

ShapedHead RecogniseEsri(std::span<const std::string_view> lines, std::size_t first,
                         bool wholeFile) {
  ShapedHead head = Shaped(TextShape::EsriGrid, "an ESRI ASCII grid");
  std::array<std::optional<std::string_view>, kEsriKeys> given;
  std::size_t i = first;
  for (; i < lines.size(); ++i) {
    const std::vector<std::string_view> words = Split(lines[i]);
    if (words.empty()) continue;
    const std::optional<EsriKey> key = EsriKeyOf(words[0]);
    if (!key) break;
    if (words.size() != 2) {
      return Failed(head, "its head line " + LineNumber(i) + " does not give one value");
    }
    if (given[*key]) {
      return Failed(head, "its head gives " + std::string(kEsriKeyNames[*key]) + " twice");
    }
    given[*key] = words[1];
    head.headLines = i + 1;
  }
  if (i == lines.size() && !wholeFile) return Failed(head, HeadNotEnded(lines.size()));

  ShapedHead::Layout& grid = head.layout;
  for (const EsriKey key : {kNcols, kNrows}) {
    const std::string_view name = kEsriKeyNames[key];
    if (!given[key]) return Failed(head, "its head gives no " + std::string(name));
    const Count count = CountOf(*given[key]);
    if (count.kind != CountKind::Count) return Failed(head, CountFault(count, name));
    if (count.value == 0) return Failed(head, "its head gives " + std::string(name) + " 0");
    (key == kNcols ? grid.columns : grid.rows) = count.value;
  }
  if (grid.columns > kMaxCount / grid.rows) {
    return Failed(head, "its head gives more cells than can be counted");
  }

  // A finite number for `key`, or the fault.
  std::string fault;
  const auto finite = [&](EsriKey key) {
    const std::optional<double> value = NumberOf(*given[key]);
    if (!value || !std::isfinite(*value)) {
      fault = "its head gives no finite number for " + std::string(kEsriKeyNames[key]);
      return 0.0;
    }
    return *value;
  };
  // The origin of one axis: its lower left corner or the centre of its
  // lower left cell.
  const auto origin = [&](EsriKey corner, EsriKey center, double& at, double& offset) {
    if (given[corner] && given[center]) {
      fault = "its head gives both " + std::string(kEsriKeyNames[corner]) + " and " +
              std::string(kEsriKeyNames[center]);
    } else if (!given[corner] && !given[center]) {
      fault = "its head gives no " + std::string(kEsriKeyNames[corner]) + " or " +
              std::string(kEsriKeyNames[center]);
    } else {
      at = finite(given[corner] ? corner : center);
      offset = given[corner] ? 0.5 : 0.0;
    }
    return fault.empty();
  };
  if (!origin(kXllCorner, kXllCenter, grid.xOrigin, grid.xOffset) ||
      !origin(kYllCorner, kYllCenter, grid.yOrigin, grid.yOffset)) {
    return Failed(head, fault);
  }
  if (given[kCellSize]) {
    if (given[kDx] || given[kDy]) return Failed(head, "its head gives both cellsize and dx or dy");
    grid.xStep = grid.yStep = finite(kCellSize);
  } else if (given[kDx] && given[kDy]) {
    grid.xStep = finite(kDx);
    grid.yStep = finite(kDy);
  } else if (given[kDx] || given[kDy]) {
    return Failed(head, given[kDx] ? "its head gives dx but no dy" : "its head gives dy but no dx");
  } else {
    return Failed(head, "its head gives no cellsize");
  }
  if (!fault.empty()) return Failed(head, fault);
  if (!(grid.xStep > 0 && grid.yStep > 0)) {
    return Failed(head, "its head gives a cell size that is not positive");
  }
  if (given[kNoData]) {
    const std::optional<double> noData = NumberOf(*given[kNoData]);
    if (!noData) return Failed(head, "its head gives no number for NODATA_value");
    grid.hasNoData = true;
    grid.noData = *noData;
  }
  if (!GridFits(grid.xOrigin, grid.xOffset, grid.xStep, grid.columns) ||
      !GridFits(grid.yOrigin, grid.yOffset, grid.yStep, grid.rows)) {
    return Failed(head, "its cells reach beyond the range of numbers");
  }
  grid.topRowFirst = true;
  return head;
}

// Surfer 6 text grid: "DSAA", "nx ny", "xlo xhi", "ylo yhi", "zlo zhi".
ShapedHead RecogniseSurfer(std::span<const std::string_view> lines, std::size_t first,
                           bool wholeFile) {
  ShapedHead head = Shaped(TextShape::SurferGrid, "a Surfer grid");
  constexpr std::array<std::string_view, 4> kLines = {"nx ny", "xlo xhi", "ylo yhi", "zlo zhi"};
  std::array<std::vector<std::string_view>, 4> words;
  for (std::size_t k = 0; k < kLines.size(); ++k) {
    const std::size_t i = first + 1 + k;
    if (i >= lines.size()) {
      return Failed(head, wholeFile ? "its head ends before its \"" + std::string(kLines[k]) +
                                          "\" line"
                                    : HeadNotEnded(lines.size()));
    }
    words[k] = Split(lines[i]);
    if (words[k].size() != 2) {
      return Failed(head, "its head line " + LineNumber(i) + " is not \"" +
                              std::string(kLines[k]) + "\"");
    }
  }
  ShapedHead::Layout& grid = head.layout;
  for (std::size_t axis = 0; axis < 2; ++axis) {
    const std::string_view name = axis == 0 ? "nx" : "ny";
    const Count count = CountOf(words[0][axis]);
    if (count.kind != CountKind::Count) return Failed(head, CountFault(count, name));
    if (count.value < 2) return Failed(head, "its head gives " + std::string(name) + " below 2");
    (axis == 0 ? grid.columns : grid.rows) = count.value;
  }
  if (grid.columns > kMaxCount / grid.rows) {
    return Failed(head, "its head gives more nodes than can be counted");
  }
  std::array<double, 6> bounds;
  for (std::size_t k = 0; k < bounds.size(); ++k) {
    const std::optional<double> value = NumberOf(words[1 + k / 2][k % 2]);
    if (!value || !std::isfinite(*value)) {
      return Failed(head, "its head line " + LineNumber(first + 2 + k / 2) +
                              " gives no finite \"" + std::string(kLines[1 + k / 2]) + "\"");
    }
    bounds[k] = *value;
  }
  grid.xOrigin = bounds[0];
  grid.yOrigin = bounds[2];
  grid.xStep = NodeStep(bounds[0], bounds[1], grid.columns);
  grid.yStep = NodeStep(bounds[2], bounds[3], grid.rows);
  if (!std::isfinite(grid.xStep) || !std::isfinite(grid.yStep) ||
      !GridFits(grid.xOrigin, 0, grid.xStep, grid.columns) ||
      !GridFits(grid.yOrigin, 0, grid.yStep, grid.rows)) {
    return Failed(head, "its nodes reach beyond the range of numbers");
  }
  head.headLines = first + 5;
  return head;
}

// ASCII PLY: "ply", "format ascii 1.0", comments, element and property
// lines, "end_header".
bool IsPlyType(std::string_view type) noexcept {
  constexpr std::array<std::string_view, 16> kTypes = {
      "char",  "uchar", "short", "ushort", "int",   "uint",   "float",   "double",
      "int8", "uint8", "int16", "uint16", "int32", "uint32", "float32", "float64"};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

ShapedHead RecognisePly(std::span<const std::string_view> lines, std::size_t first,
                        bool wholeFile) {
  ShapedHead head = Shaped(TextShape::Ply, "an ASCII PLY mesh");
  bool formatSeen = false;
  bool anyElement = false;
  bool inVertex = false;
  bool vertexSeen = false;
  std::vector<std::string_view> properties;  // of the vertex element
  std::size_t i = first + 1;
  for (; i < lines.size(); ++i) {
    const std::vector<std::string_view> words = Split(lines[i]);
    if (words.empty() || words[0] == "comment" || words[0] == "obj_info") continue;
    const std::string_view keyword = words[0];
    const std::string where = "its head line " + LineNumber(i);
    if (keyword == "end_header") break;
    if (keyword == "format") {
      if (words.size() >= 2 && words[1].starts_with("binary")) {
        return Refused("a binary PLY file", "only ASCII PLY files are read");
      }
      if (words.size() != 3 || words[1] != "ascii") {
        return Failed(head, where + " gives a format other than ascii");
      }
      formatSeen = true;
    } else if (keyword == "element") {
      if (!formatSeen) return Failed(head, "its head gives no format before its elements");
      if (words.size() != 3) return Failed(head, where + " is not \"element name count\"");
      const Count count = CountOf(words[2]);
      if (count.kind != CountKind::Count) {
        return Failed(head, CountFault(count, "count of element " + std::string(words[1])));
      }
      anyElement = true;
      inVertex = words[1] == "vertex";
      if (inVertex) {
        if (vertexSeen) return Failed(head, "its head declares the vertex element twice");
        vertexSeen = true;
        head.layout.items = count.value;
      } else if (!vertexSeen) {
        // Each count is at most 2^53: the sum of one per head line fits.
        head.layout.skippedLines += count.value;
      }
    } else if (keyword == "property") {
      if (!anyElement) return Failed(head, where + " gives a property before any element");
      if (words.size() == 5 && words[1] == "list" && IsPlyType(words[2]) &&
          IsPlyType(words[3])) {
        if (inVertex) return Failed(head, "its vertex element has a list property");
        continue;
      }
      if (words.size() != 3 || !IsPlyType(words[1])) {
        return Failed(head, where + " is not \"property type name\"");
      }
      if (inVertex) {
        if (std::find(properties.begin(), properties.end(), words[2]) != properties.end()) {
          return Failed(head, "its vertex element has two properties " + std::string(words[2]));
        }
        properties.push_back(words[2]);
      }
    } else {
      return Failed(head, where + " is not a PLY head line");
    }
  }
  if (i == lines.size()) {
    return Failed(head, wholeFile ? "its head has no end_header" : HeadNotEnded(lines.size()));
  }
  if (!vertexSeen) return Failed(head, "its head declares no vertex element");
  ShapedHead::Layout& layout = head.layout;
  std::array<std::size_t*, 3> at = {&layout.xAt, &layout.yAt, &layout.zAt};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const std::string_view name = std::array<std::string_view, 3>{"x", "y", "z"}[axis];
    const auto found = std::find(properties.begin(), properties.end(), name);
    if (found == properties.end()) {
      return Failed(head, "its vertex element has no " + std::string(name) + " property");
    }
    *at[axis] = static_cast<std::size_t>(found - properties.begin());
  }
  for (const std::string_view property : properties) {
    if (property != "x" && property != "y" && property != "z") {
      head.attributes.emplace_back(property);
    }
  }
  layout.minValues = layout.maxValues = properties.size();
  head.headLines = i + 1;
  return head;
}

// OFF keywords: [ST][C][N][4][n]OFF.
struct OffKeyword {
  bool texture = false, colour = false, normals = false, otherDimension = false;
};

std::optional<OffKeyword> OffKeywordOf(std::string_view word) noexcept {
  OffKeyword keyword;
  if (word.starts_with("ST")) {
    keyword.texture = true;
    word.remove_prefix(2);
  }
  if (word.starts_with('C')) {
    keyword.colour = true;
    word.remove_prefix(1);
  }
  if (word.starts_with('N')) {
    keyword.normals = true;
    word.remove_prefix(1);
  }
  if (word.starts_with('4') || word.starts_with('n')) {
    keyword.otherDimension = true;
    word.remove_prefix(1);
  }
  if (word != "OFF") return std::nullopt;
  return keyword;
}

// A line that is blank or a '#' comment (OFF and PCD heads).
bool IsHashCommentOrBlank(std::string_view line) noexcept {
  return Trimmed(BeforeComment(line)).empty();
}

ShapedHead RecogniseOff(std::span<const std::string_view> lines, std::size_t at,
                        const OffKeyword& keyword, bool wholeFile) {
  ShapedHead head = Shaped(TextShape::Off, "an OFF mesh");
  std::vector<std::string_view> words = Split(BeforeComment(lines[at]));
  if (words.size() >= 2 && words[1] == "BINARY") {
    return Refused("a binary OFF file", "only OFF text files are read");
  }
  if (keyword.otherDimension) {
    return Failed(head, "its vertices have other than three coordinates (4OFF, nOFF)");
  }
  std::size_t countsAt = at;
  words.erase(words.begin());
  if (words.empty()) {
    do {
      ++countsAt;
    } while (countsAt < lines.size() && IsHashCommentOrBlank(lines[countsAt]));
    if (countsAt == lines.size()) {
      return Failed(head, wholeFile ? "it ends before its counts line"
                                    : HeadNotEnded(lines.size()));
    }
    words = Split(BeforeComment(lines[countsAt]));
  }
  if (words.size() < 2 || words.size() > 3) {
    return Failed(head, "its head line " + LineNumber(countsAt) + " is not \"nv nf ne\"");
  }
  for (std::size_t k = 0; k < words.size(); ++k) {
    const Count count = CountOf(words[k]);
    if (count.kind != CountKind::Count) {
      return Failed(head, CountFault(count, std::array<std::string_view, 3>{
                                                "vertex count", "face count", "edge count"}[k]));
    }
    if (k == 0) head.layout.items = count.value;
  }
  // x y z, then normals, colour (an index, RGB or RGBA) and texture
  // coordinates as the keyword says.
  const std::size_t fixed = 3 + (keyword.normals ? 3 : 0) + (keyword.texture ? 2 : 0);
  head.layout.minValues = fixed + (keyword.colour ? 1 : 0);
  head.layout.maxValues = fixed + (keyword.colour ? 4 : 0);
  head.headLines = countsAt + 1;
  return head;
}

// Molecule XYZ: an atom line is an element symbol (1 to 3 letters) and x y
// z; more values may follow.
bool IsElementSymbol(std::string_view word) noexcept {
  return !word.empty() && word.size() <= 3 && std::all_of(word.begin(), word.end(), IsLetter);
}

// The position of the atom on an atom line.
std::optional<ShapedPoint> AtomOf(const std::vector<std::string_view>& words) {
  if (words.size() < 4 || !IsElementSymbol(words[0])) return std::nullopt;
  const std::optional<double> x = NumberOf(words[1]);
  const std::optional<double> y = NumberOf(words[2]);
  const std::optional<double> z = NumberOf(words[3]);
  if (!x || !y || !z) return std::nullopt;
  return ShapedPoint{*x, *y, *z};
}

std::optional<ShapedHead> RecogniseMolecule(std::span<const std::string_view> lines,
                                            std::size_t first) {
  const std::vector<std::string_view> words = Split(lines[first]);
  if (words.size() != 1) return std::nullopt;
  const Count count = CountOf(words[0]);
  if (count.kind != CountKind::Count || count.value == 0) return std::nullopt;
  const std::size_t atomsAt = first + 2;
  if (atomsAt >= lines.size()) return std::nullopt;
  // The atom lines seen must all be atoms; a file shorter than its count is
  // still a molecule file, a short one.
  const std::size_t seen =
      static_cast<std::size_t>(std::min<std::uint64_t>(count.value, lines.size() - atomsAt));
  for (std::size_t k = 0; k < seen; ++k) {
    if (!AtomOf(Split(lines[atomsAt + k]))) return std::nullopt;
  }
  ShapedHead head = Shaped(TextShape::Molecule, "a molecule XYZ file");
  head.layout.items = count.value;
  head.layout.minValues = 4;
  head.headLines = atomsAt;
  return head;
}

// ASCII PCD, as the Point Cloud Library writes it: head lines "KEYWORD
// values" from VERSION to DATA, of which FIELDS names the fields and COUNT
// gives each one's values (1 where it is left out), POINTS their number;
// then a line of values a point. Fields other than x, y and z are carried
// under their names (a field of several values as name_0, name_1, ...).
// A point at NaN, which an organised cloud writes for a pixel without one,
// gives no point and is no fault.
ShapedHead RecognisePcd(std::span<const std::string_view> lines, std::size_t first,
                        bool wholeFile) {
  ShapedHead head = Shaped(TextShape::Pcd, "an ASCII PCD point cloud");
  std::vector<std::string_view> fields;
  std::vector<std::uint64_t> counts;
  bool pointsSeen = false;
  std::size_t i = first;
  for (; i < lines.size(); ++i) {
    const std::vector<std::string_view> words = Split(lines[i]);
    if (words.empty() || words[0].starts_with('#')) continue;
    const std::string_view keyword = words[0];
    const std::string where = "its head line " + LineNumber(i);
    if (keyword == "DATA") {
      if (words.size() == 2 && words[1] != "ascii") {
        return Refused("a binary PCD file", "only ASCII PCD files are read");
      }
      if (words.size() != 2) return Failed(head, where + " is not \"DATA ascii\"");
      break;
    }
    if (keyword == "FIELDS") {
      fields.assign(words.begin() + 1, words.end());
    } else if (keyword == "COUNT") {
      counts.clear();
      for (std::size_t k = 1; k < words.size(); ++k) {
        const Count count = CountOf(words[k]);
        if (count.kind != CountKind::Count || count.value == 0 || count.value > 1024) {
          return Failed(head, where + " gives a count that is no whole number from 1 to 1024");
        }
        counts.push_back(count.value);
      }
    } else if (keyword == "POINTS") {
      const Count count = words.size() == 2 ? CountOf(words[1]) : Count{CountKind::NotCount, 0};
      if (count.kind != CountKind::Count) return Failed(head, CountFault(count, "POINTS"));
      head.layout.items = count.value;
      pointsSeen = true;
    } else if (keyword != "VERSION" && keyword != "SIZE" && keyword != "TYPE" &&
               keyword != "WIDTH" && keyword != "HEIGHT" && keyword != "VIEWPOINT") {
      return Failed(head, where + " is not a PCD head line");
    }
  }
  if (i == lines.size()) {
    return Failed(head, wholeFile ? "its head has no DATA line" : HeadNotEnded(lines.size()));
  }
  if (!pointsSeen) return Failed(head, "its head gives no POINTS");
  if (!counts.empty() && counts.size() != fields.size()) {
    return Failed(head, "its head gives " + std::to_string(counts.size()) + " counts for " +
                            std::to_string(fields.size()) + " fields");
  }
  ShapedHead::Layout& layout = head.layout;
  std::array<std::size_t*, 3> at = {&layout.xAt, &layout.yAt, &layout.zAt};
  std::array<bool, 3> found{};
  std::size_t values = 0;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::uint64_t count = counts.empty() ? 1 : counts[f];
    const std::string_view name = fields[f];
    const std::size_t axis = name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : 3;
    if (axis < 3 && count == 1 && !found[axis]) {
      found[axis] = true;
      *at[axis] = values++;
      continue;
    }
    for (std::uint64_t k = 0; k < count; ++k) {
      head.attributes.push_back(count == 1 ? std::string(name)
                                           : std::string(name) + "_" + std::to_string(k));
      ++values;
    }
  }
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (!found[axis]) {
      return Failed(head, std::string("its FIELDS have no ") + "xyz"[axis] + " field");
    }
  }
  layout.minValues = layout.maxValues = values;
  head.headLines = i + 1;
  return head;
}

// Leica PTX: each scan a head of ten lines (columns, rows, the scanner's
// position and axes, three numbers each, then a 4 x 4 registration matrix
// whose last column is 0 0 0 1), then columns x rows point lines "x y z
// intensity" or with "red green blue" after them, in the scanner's frame.
// Points are placed in the registered frame; "0 0 0" marks a direction
// without a return, which gives no point.
constexpr std::size_t kScanHeadLines = 10;

// Line `at` (0 to 9) of a scan's head, as words, into `head`; false when
// it does not fit: a column or row count that is no whole number; not
// three finite numbers (the scanner's position and axes); not four, the
// last 0 (the matrix's rows) or 1 (its translation).
bool TakeScanHeadWords(std::size_t at, const std::vector<std::string_view>& words,
                       ScanHead& head) {
  if (at < 2) {
    const Count count = words.size() == 1 ? CountOf(words[0]) : Count{CountKind::NotCount, 0};
    if (count.kind != CountKind::Count) return false;
    (at == 0 ? head.columns : head.rows) = count.value;
    return true;
  }
  const std::size_t last = at < 6 ? 2 : 3;
  if (words.size() != last + 1) return false;
  std::array<double, 4> values{};
  for (std::size_t k = 0; k <= last; ++k) {
    const std::optional<double> value = NumberOf(words[k]);
    if (!value || !std::isfinite(*value)) return false;
    values[k] = *value;
  }
  if (at < 6) return true;
  if (values[3] != (at + 1 == kScanHeadLines ? 1.0 : 0.0)) return false;
  for (std::size_t k = 0; k < 3; ++k) head.registration[k][at - 6] = values[k];
  return true;
}

std::optional<ShapedHead> RecognisePtx(std::span<const std::string_view> lines,
                                       std::size_t first) {
  if (lines.size() < first + kScanHeadLines) return std::nullopt;
  ScanHead scan;
  for (std::size_t k = 0; k < kScanHeadLines; ++k) {
    if (!TakeScanHeadWords(k, Split(lines[first + k]), scan)) return std::nullopt;
  }
  ShapedHead head = Shaped(TextShape::Ptx, "a Leica PTX scan");
  head.headLines = first;
  const std::optional<std::uint64_t> points = scan.Points();
  if (!points) return Failed(std::move(head), "its first scan's size is too large to be read");
  head.layout.items = *points;
  head.layout.minValues = 4;
  if (first + kScanHeadLines < lines.size()) {
    const std::size_t values = Split(lines[first + kScanHeadLines]).size();
    if (values != 4 && values != 7) {
      return Failed(std::move(head), "its first point line holds " + std::to_string(values) +
                                         " values, not x y z intensity and perhaps red green blue");
    }
    head.layout.minValues = values;
  }
  head.layout.maxValues = head.layout.minValues;
  head.attributes = {"intensity"};
  if (head.layout.minValues == 7) {
    head.attributes.insert(head.attributes.end(), {"red", "green", "blue"});
  }
  return head;
}

// Wavefront OBJ: statements a keyword each, "v x y z" the vertices, "#"
// comments. A file is one when every line seen is a comment or a statement
// that fits and some are vertices: from the first lines a coded point list
// ("v 1 2 3" throughout) cannot be told from the vertices that come first
// in an OBJ file, but a list's other codes do not fit as statements later
// ("g 1.5 2.5 3.5"), so they are counted and told, never dropped unseen.
enum class ObjLine : unsigned char { Vertex, Other, Misfit };

// A face's, line's or point's vertex reference: "3", "-1", "3/1", "3//2",
// "3/1/2".
bool IsVertexReference(std::string_view word) noexcept {
  std::size_t parts = 0;
  std::size_t i = 0;
  for (;;) {
    const bool negative = i < word.size() && word[i] == '-';
    if (negative) ++i;
    const std::size_t digits = i;
    while (i < word.size() && IsDigit(word[i])) ++i;
    const bool empty = i == digits;
    // Only a texture coordinate's place may be empty ("3//2").
    if (empty && (negative || parts != 1)) return false;
    ++parts;
    if (i == word.size()) return parts <= 3;
    if (word[i] != '/' || parts == 3) return false;
    ++i;
  }
}

// The point of a vertex line "v x y z", which may carry a weight or a
// colour after them.
std::optional<ShapedPoint> ObjVertexOf(const std::vector<std::string_view>& words) {
  if (words.size() < 4 || words.size() > 7) return std::nullopt;
  double values[6];
  for (std::size_t k = 1; k < words.size(); ++k) {
    const std::optional<double> value = NumberOf(words[k]);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    values[k - 1] = *value;
  }
  return ShapedPoint{values[0], values[1], values[2]};
}

// What an OBJ line is; a vertex's point into `vertex`, where given.
ObjLine ObjLineOf(const std::vector<std::string_view>& words, ShapedPoint* vertex = nullptr) {
  if (words.empty() || words[0].starts_with('#')) return ObjLine::Other;
  const std::string_view keyword = words[0];
  const auto rest = std::span(words).subspan(1);
  const auto allNumbers = [&] {
    return std::all_of(rest.begin(), rest.end(),
                       [](std::string_view w) { return NumberOf(w).has_value(); });
  };
  if (keyword == "v") {
    const std::optional<ShapedPoint> point = ObjVertexOf(words);
    if (!point) return ObjLine::Misfit;
    if (vertex != nullptr) *vertex = *point;
    return ObjLine::Vertex;
  }
  if (keyword == "vn" || keyword == "vt" || keyword == "vp") {
    return !rest.empty() && rest.size() <= 4 && allNumbers() ? ObjLine::Other : ObjLine::Misfit;
  }
  if (keyword == "f" || keyword == "l" || keyword == "p") {
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), IsVertexReference)
               ? ObjLine::Other
               : ObjLine::Misfit;
  }
  // Statements of names and settings: a point's numbers after them are a
  // coded point, not a name.
  constexpr std::array<std::string_view, 10> kNamed = {
      "o", "g", "s", "mg", "usemtl", "mtllib", "maplib", "usemap", "lod", "shadow_obj"};
  if (std::find(kNamed.begin(), kNamed.end(), keyword) != kNamed.end()) {
    return rest.size() >= 3 && allNumbers() ? ObjLine::Misfit : ObjLine::Other;
  }
  return ObjLine::Misfit;
}

std::optional<ShapedHead> RecogniseObj(std::span<const std::string_view> lines) {
  bool vertex = false;
  for (const std::string_view line : lines) {
    switch (ObjLineOf(Split(line))) {
      case ObjLine::Vertex: vertex = true; break;
      case ObjLine::Other: break;
      case ObjLine::Misfit: return std::nullopt;
    }
  }
  if (!vertex) return std::nullopt;
  return Shaped(TextShape::Obj, "a Wavefront OBJ mesh");
}

// WKT: a geometry keyword, an optional Z, M or ZM (apart or joined), then
// EMPTY or "(" with coordinates or nested parts.
bool IsWkt(std::string_view line) noexcept {
  line = Trimmed(line);
  // PostGIS's extended form: "SRID=4326;POINT(...)".
  if (line.size() > 5 && EqualIgnoringAsciiCase(line.substr(0, 5), "srid=")) {
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos) return false;
    line = Trimmed(line.substr(semicolon + 1));
  }
  std::size_t p = 0;
  while (p < line.size() && IsLetter(line[p])) ++p;
  std::string word = AsciiLowered(line.substr(0, p));
  // A joined dimension: POINTZ, LINESTRINGZM.
  constexpr std::array<std::string_view, 15> kKeywords = {
      "point", "multipoint", "linestring", "multilinestring", "polygon",
      "multipolygon", "geometrycollection", "triangle", "tin", "polyhedralsurface",
      "circularstring", "compoundcurve", "curvepolygon", "multicurve", "multisurface"};
  const auto isKeyword = [&](std::string_view w) {
    return std::find(kKeywords.begin(), kKeywords.end(), w) != kKeywords.end();
  };
  if (!isKeyword(word)) {
    for (const std::string_view suffix : {"zm", "z", "m"}) {
      if (word.ends_with(suffix) && isKeyword(std::string_view(word).substr(
                                        0, word.size() - suffix.size()))) {
        word.resize(word.size() - suffix.size());
        break;
      }
    }
    if (!isKeyword(word)) return false;
  }
  const bool collection = word == "geometrycollection";
  std::string_view rest = Trimmed(line.substr(p));
  for (const std::string_view dimension : {"zm", "z", "m"}) {
    if (rest.size() >= dimension.size() &&
        EqualIgnoringAsciiCase(rest.substr(0, dimension.size()), dimension) &&
        (rest.size() == dimension.size() || !IsLetter(rest[dimension.size()]))) {
      rest = Trimmed(rest.substr(dimension.size()));
      break;
    }
  }
  if (rest.size() >= 5 && EqualIgnoringAsciiCase(rest.substr(0, 5), "empty")) {
    return rest.size() == 5 || !IsLetter(rest[5]);
  }
  if (rest.empty() || rest.front() != '(') return false;
  rest = Trimmed(rest.substr(1));
  if (rest.empty()) return false;
  const char c = rest.front();
  return c == '(' || IsDigit(c) || c == '-' || c == '+' || c == '.' || (collection && IsLetter(c)) ||
         (rest.size() >= 5 && EqualIgnoringAsciiCase(rest.substr(0, 5), "empty"));
}

// Binary data: a NUL, or many control characters, among the first bytes.
bool LooksBinary(std::span<const std::string_view> lines) noexcept {
  constexpr std::size_t kLookedAt = 4096;
  std::size_t seen = 0;
  std::size_t controls = 0;
  for (const std::string_view line : lines) {
    for (const char ch : line) {
      if (seen == kLookedAt) break;
      ++seen;
      const auto c = static_cast<unsigned char>(ch);
      if (c == 0) return true;
      // White space and the DOS end-of-file mark (Ctrl-Z) are text.
      if ((c < 0x20 && !IsNumberWhiteSpace(c) && c != 0x1A) || c == 0x7F) ++controls;
    }
  }
  return controls >= 2 && controls * 32 >= seen;
}

}  // namespace

std::optional<std::uint64_t> ScanHead::Points() const noexcept {
  if (columns != 0 && rows > kMaxCount / columns) return std::nullopt;
  return columns * rows;
}

std::uint64_t AnnouncedPoints(const ShapedHead& head) noexcept {
  switch (head.shape) {
    case TextShape::EsriGrid:
    case TextShape::SurferGrid:
      return head.layout.columns * head.layout.rows;
    case TextShape::Ply:
    case TextShape::Off:
    case TextShape::Molecule:
    case TextShape::Ptx:
    case TextShape::Pcd:
      return head.layout.items;
    case TextShape::Obj:  // no count ahead
    case TextShape::PointList:
    case TextShape::Refused:
      break;
  }
  return 0;
}

ShapedHead RecogniseShape(std::span<const std::string_view> lines, bool wholeFile) {
  std::size_t first = 0;
  while (first < lines.size() && Trimmed(lines[first]).empty()) ++first;
  if (first == lines.size()) return {};
  const std::string_view opening = Trimmed(lines[first]);

  if (lines[0].starts_with("\xFF\xFE") || lines[0].starts_with("\xFE\xFF")) {
    return Refused("UTF-16 text", "it is text in UTF-16, not in UTF-8 or ASCII");
  }
  if (opening == "ply") return RecognisePly(lines, first, wholeFile);
  if (opening.starts_with("DSBB") || opening.starts_with("DSRB")) {
    return Refused("a binary Surfer grid", "only Surfer text grids (DSAA) are read");
  }
  if (opening == "DSAA") return RecogniseSurfer(lines, first, wholeFile);
  // ASCII STL: "solid name", then facets of three vertices each.
  if ((opening == "solid" || opening.starts_with("solid ")) && first + 1 < lines.size() &&
      Trimmed(lines[first + 1]).starts_with("facet")) {
    return Refused("an STL mesh",
                   "its facets repeat every vertex they share; ParaView opens STL files itself");
  }
  // PCD and OFF: comments may come before the first keyword.
  std::size_t keywordAt = first;
  while (keywordAt < lines.size() && IsHashCommentOrBlank(lines[keywordAt])) ++keywordAt;
  if (keywordAt < lines.size() && Trimmed(lines[keywordAt]).starts_with("VERSION") &&
      Split(lines[keywordAt]).size() == 2) {
    return RecognisePcd(lines, keywordAt, wholeFile);
  }
  if (keywordAt < lines.size()) {
    const std::vector<std::string_view> words = Split(BeforeComment(lines[keywordAt]));
    if (const std::optional<OffKeyword> keyword = OffKeywordOf(words[0])) {
      return RecogniseOff(lines, keywordAt, *keyword, wholeFile);
    }
  }

  // The formats above name themselves in their first line; below, a head
  // of binary data is told from text first.
  if (LooksBinary(lines)) return Refused("binary data", "it is not text");
  if (IsEsriHeadLine(lines[first])) return RecogniseEsri(lines, first, wholeFile);
  if (IsWkt(opening)) return Refused("WKT geometry", "it is geometry in well-known text");
  if (opening.starts_with('{')) {
    return Refused("JSON", "it is JSON (GeoJSON?), not lines of points; ogr2ogr -f CSV "
                           "-lco GEOMETRY=AS_XYZ writes them");
  }
  if (opening.starts_with("<?xml") || opening.starts_with("<gpx") || opening.starts_with("<kml")) {
    return Refused("XML", "it is XML (GPX, KML, LandXML?), not lines of points");
  }
  if (std::optional<ShapedHead> scan = RecognisePtx(lines, first)) return *scan;
  if (std::optional<ShapedHead> molecule = RecogniseMolecule(lines, first)) return *molecule;
  if (std::optional<ShapedHead> obj = RecogniseObj(lines)) return *obj;
  return {};
}

// ---------------------------------------------------------------------------
// Bodies.

ShapedBody::ShapedBody(const ShapedHead& head)
    : shape_(head.shape),
      layout_(head.layout),
      attributeCount_(head.attributes.size()),
      stage_(Stage::Done) {
  if (!head.error.empty()) return;
  switch (shape_) {
    case TextShape::EsriGrid:
    case TextShape::SurferGrid:
      remaining_ = layout_.columns * layout_.rows;
      stage_ = remaining_ > 0 ? Stage::Items : Stage::Done;
      break;
    case TextShape::Ply:
      remaining_ = layout_.skippedLines;
      stage_ = Stage::SkipLines;
      if (remaining_ == 0) {
        remaining_ = layout_.items;
        stage_ = remaining_ > 0 ? Stage::Items : Stage::Done;
      }
      break;
    case TextShape::Pcd:
      linesPastTold_ = true;
      [[fallthrough]];
    case TextShape::Off:
      remaining_ = layout_.items;
      stage_ = remaining_ > 0 ? Stage::Items : Stage::Done;
      break;
    case TextShape::Molecule:
      remaining_ = frameItems_ = layout_.items;
      stage_ = Stage::Items;
      break;
    case TextShape::Obj:
      stage_ = Stage::Items;
      break;
    case TextShape::Ptx:
      stage_ = Stage::ScanHead;
      break;
    case TextShape::PointList:
    case TextShape::Refused:
      break;
  }
}

bool ShapedBody::Take(std::string_view line, std::vector<ShapedPoint>& points,
                      std::vector<double>& attributes) {
  switch (shape_) {
    case TextShape::EsriGrid:
    case TextShape::SurferGrid:
      return TakeGridLine(line, points);
    case TextShape::Ply:
    case TextShape::Off:
    case TextShape::Pcd:
      return TakeVertexLine(line, points, attributes);
    case TextShape::Molecule:
      return TakeFrameLine(line, points);
    case TextShape::Obj:
      return TakeObjLine(line, points);
    case TextShape::Ptx:
      return TakeScanLine(line, points, attributes);
    case TextShape::PointList:
    case TextShape::Refused:
      break;
  }
  return false;
}

bool ShapedBody::TakeGridLine(std::string_view line, std::vector<ShapedPoint>& points) {
  SplitInto(line, tokens_);
  if (tokens_.empty()) return true;
  // A line without any number (a stray text line) takes no cells.
  if (std::none_of(tokens_.begin(), tokens_.end(),
                   [](std::string_view word) { return NumberOf(word).has_value(); })) {
    return false;
  }
  // Surfer's blank value, read as the file's numbers are.
  static const double kSurferBlank = ScanNumber("1.70141e38").value;
  bool fits = true;
  for (const std::string_view word : tokens_) {
    if (stage_ == Stage::Done) return false;  // values beyond the last cell
    const std::uint64_t cell = cells_++;
    if (--remaining_ == 0) stage_ = Stage::Done;
    const std::optional<double> value = NumberOf(word);
    if (!value) {
      fits = false;
      continue;
    }
    if (!std::isfinite(*value)) continue;
    if (shape_ == TextShape::SurferGrid ? *value >= kSurferBlank
                                        : layout_.hasNoData && *value == layout_.noData) {
      continue;
    }
    const std::uint64_t column = cell % layout_.columns;
    const std::uint64_t row = cell / layout_.columns;
    const std::uint64_t rowIndex = layout_.topRowFirst ? layout_.rows - 1 - row : row;
    points.push_back(
        {GridCoordinate(layout_.xOrigin, static_cast<double>(column) + layout_.xOffset,
                        layout_.xStep),
         GridCoordinate(layout_.yOrigin, static_cast<double>(rowIndex) + layout_.yOffset,
                        layout_.yStep),
         *value});
  }
  return fits;
}

bool ShapedBody::TakeVertexLine(std::string_view line, std::vector<ShapedPoint>& points,
                                std::vector<double>& attributes) {
  SplitInto(shape_ == TextShape::Off ? BeforeComment(line) : line, tokens_);
  if (tokens_.empty()) return true;  // blank and comment lines are passed over
  if (stage_ == Stage::SkipLines) {
    if (--remaining_ == 0) {
      remaining_ = layout_.items;
      stage_ = remaining_ > 0 ? Stage::Items : Stage::Done;
    }
    return true;
  }
  // Faces and other elements after the vertices; a PCD file has nothing
  // after its points, and lines there are told.
  if (stage_ != Stage::Items) return !linesPastTold_;
  if (--remaining_ == 0) stage_ = Stage::Done;
  if (!ReadVertexValues()) return false;
  const ShapedPoint point{values_[layout_.xAt], values_[layout_.yAt], values_[layout_.zAt]};
  const bool anyNan = std::isnan(point.x) || std::isnan(point.y) || std::isnan(point.z);
  if (shape_ == TextShape::Pcd && anyNan) return true;  // a pixel of an organised cloud without one
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
    return false;
  }
  points.push_back(point);
  AppendAttributes(attributes);
  return true;
}

// The numbers of a vertex line, in tokens_, into values_: false unless it
// holds minValues to maxValues words, each a number.
bool ShapedBody::ReadVertexValues() {
  if (tokens_.size() < layout_.minValues || tokens_.size() > layout_.maxValues) return false;
  values_.clear();
  for (const std::string_view word : tokens_) {
    const std::optional<double> value = NumberOf(word);
    if (!value) return false;
    values_.push_back(*value);
  }
  return true;
}

// The values of a vertex other than its x, y and z, in their order.
void ShapedBody::AppendAttributes(std::vector<double>& attributes) const {
  if (attributeCount_ == 0) return;
  for (std::size_t k = 0; k < values_.size(); ++k) {
    if (k != layout_.xAt && k != layout_.yAt && k != layout_.zAt) attributes.push_back(values_[k]);
  }
}

bool ShapedBody::TakeFrameLine(std::string_view line, std::vector<ShapedPoint>& points) {
  switch (stage_) {
    case Stage::Items: {
      if (--remaining_ == 0) stage_ = Stage::FrameCount;
      SplitInto(line, tokens_);
      const std::optional<ShapedPoint> atom = AtomOf(tokens_);
      if (!atom || !std::isfinite(atom->x) || !std::isfinite(atom->y) ||
          !std::isfinite(atom->z)) {
        return false;
      }
      points.push_back(*atom);
      return true;
    }
    case Stage::FrameCount: {
      SplitInto(line, tokens_);
      if (tokens_.empty()) return true;  // blank lines between or after frames
      if (tokens_.size() != 1) return false;
      const Count count = CountOf(tokens_[0]);
      if (count.kind != CountKind::Count) return false;
      ++frame_;
      remaining_ = frameItems_ = count.value;
      stage_ = Stage::FrameComment;
      return true;
    }
    case Stage::FrameComment:
      stage_ = remaining_ > 0 ? Stage::Items : Stage::FrameCount;
      return true;
    case Stage::Done:
    case Stage::SkipLines:
    case Stage::ScanHead:
      break;
  }
  return false;
}

bool ShapedBody::TakeObjLine(std::string_view line, std::vector<ShapedPoint>& points) {
  SplitInto(line, tokens_);
  ShapedPoint vertex{};
  switch (ObjLineOf(tokens_, &vertex)) {
    case ObjLine::Vertex:
      points.push_back(vertex);
      return true;
    case ObjLine::Other:
      return true;
    case ObjLine::Misfit:
      break;
  }
  return false;
}

bool ShapedBody::TakeScanLine(std::string_view line, std::vector<ShapedPoint>& points,
                              std::vector<double>& attributes) {
  SplitInto(line, tokens_);
  if (tokens_.empty()) return true;  // blank lines between scans
  if (stage_ == Stage::ScanHead) return TakeScanHeadLine();
  if (--remaining_ == 0) {
    stage_ = Stage::ScanHead;
    scanHeadLine_ = 0;
    ++frame_;
  }
  if (!ReadVertexValues() ||
      !std::all_of(values_.begin(), values_.end(), [](double v) { return std::isfinite(v); })) {
    return false;
  }
  const double x = values_[layout_.xAt];
  const double y = values_[layout_.yAt];
  const double z = values_[layout_.zAt];
  if (x == 0 && y == 0 && z == 0) return true;  // no return in that direction
  const auto& registration = scan_.registration;
  points.push_back({RegisteredCoordinate(x, y, z, registration[0]),
                    RegisteredCoordinate(x, y, z, registration[1]),
                    RegisteredCoordinate(x, y, z, registration[2])});
  AppendAttributes(attributes);
  return true;
}

// A line of a scan's head, in tokens_; the scan's points follow its last.
bool ShapedBody::TakeScanHeadLine() {
  const std::size_t at = scanHeadLine_++;
  bool fits = TakeScanHeadWords(at, tokens_, scan_);
  if (fits && at == 1 && !scan_.Points()) fits = false;
  if (!fits && at < 2) {
    scanHeadLine_ = 0;  // no head starts here
    return false;
  }
  if (at + 1 == kScanHeadLines) {
    scanHeadLine_ = 0;
    remaining_ = frameItems_ = *scan_.Points();
    if (remaining_ > 0) {
      stage_ = Stage::Items;
    } else {
      ++frame_;  // a scan without points: the next head is the next scan's
    }
  }
  return fits;
}

bool ShapedBody::done() const noexcept { return stage_ == Stage::Done && !linesPastTold_; }

std::string ShapedBody::Finish() const {
  if (stage_ == Stage::Done || stage_ == Stage::FrameCount) return {};
  switch (shape_) {
    case TextShape::EsriGrid:
    case TextShape::SurferGrid: {
      const std::string rows = std::to_string(layout_.rows);
      const std::uint64_t rowsRead = cells_ / layout_.columns;
      if (cells_ % layout_.columns == 0) {
        return "it ends after " + std::to_string(rowsRead) + " of " + rows + " rows";
      }
      return "it ends after " + std::to_string(cells_) + " of " +
             std::to_string(layout_.columns * layout_.rows) + " cells, within row " +
             std::to_string(rowsRead + 1) + " of " + rows;
    }
    case TextShape::Ply:
      if (stage_ == Stage::SkipLines) {
        return "it ends before its vertices, after " +
               std::to_string(layout_.skippedLines - remaining_) + " of the " +
               std::to_string(layout_.skippedLines) + " lines of the elements before them";
      }
      [[fallthrough]];
    case TextShape::Off:
      return "it ends after " + std::to_string(layout_.items - remaining_) + " of " +
             std::to_string(layout_.items) + " vertices";
    case TextShape::Pcd:
      return "it ends after " + std::to_string(layout_.items - remaining_) + " of " +
             std::to_string(layout_.items) + " points";
    case TextShape::Obj:
      return {};
    case TextShape::Ptx:
      if (stage_ == Stage::ScanHead) {
        if (scanHeadLine_ == 0) return {};
        return "it ends within the head of scan " + std::to_string(frame_);
      }
      return "it ends after " + std::to_string(frameItems_ - remaining_) + " of " +
             std::to_string(frameItems_) + " points of scan " + std::to_string(frame_);
    case TextShape::Molecule:
      if (remaining_ == 0) return {};
      return "it ends after " + std::to_string(frameItems_ - remaining_) + " of " +
             std::to_string(frameItems_) + " atoms" +
             (frame_ > 1 ? " of frame " + std::to_string(frame_) : std::string());
    case TextShape::PointList:
    case TextShape::Refused:
      break;
  }
  return {};
}

}  // namespace quarnel
