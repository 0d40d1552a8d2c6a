/*
 * Decides from the head of a text how the run will take its points. DecideReading is the centre:
 * it drops a UTF-8 mark, turns away packed data by its magic bytes and cuts the rest into lines.
 * Unless an option speaks of tables, it then looks for a known shape. A list of points, or a file
 * with such an option, goes to SniffDialect instead, and its rows are last checked for being a
 * matrix. A reason for refusal travels in `problem`, while the rest of the reading is still filled
 * in where it is known.
 */
#include "input_reading.h"

#include <algorithm>
#include <span>

#include "column_names.h"
#include "matrix_text.h"

namespace quarnel {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A grid, mesh or molecule file's reading: its head lines, and its vertex
// attributes as arrays (their values are checked point by point).
InputReading ShapedReading(ShapedHead shape, const ReadingChoices& choices) {
  InputReading reading;
  // A refused shape gives its error in brackets, any other shape with an error gives it after
  // "but"; a shape without one leaves `problem` empty.
  if (shape.shape == TextShape::Refused) {
    reading.problem = "it looks like " + shape.name + " (" + shape.error + ")";
  } else if (!shape.error.empty()) {
    reading.problem = "it looks like " + shape.name + ", but " + shape.error;
  }
  reading.dialect.headLines = shape.headLines;
  if (!choices.xyzOnly) {
    std::vector<CandidateColumn> columns;
    for (std::size_t a = 0; a < shape.attributes.size(); ++a) {
      columns.push_back({static_cast<int>(a), shape.attributes[a]});
    }
    // No column is taken for a colour by its place, and the test of colour values agrees to any
    // three, since no value has been read yet.
    CarriedGrouping grouping = GroupCarriedColumns(
        columns, {-1, -1, -1}, [](const std::array<int, 3>&) { return true; }, "property_");
    reading.dialect.arrays = std::move(grouping.arrays);
    reading.droppedValues = grouping.dropped;
  }
  // Moved last, because the lines above still read the shape's attributes and head lines.
  reading.shaped = std::move(shape);
  return reading;
}

// Compressed data and archives of other kinds than gzip (which the reader
// inflates), by the bytes they begin with.
struct PackedFormat {
  std::string_view magic;
  const char* name;
};
// The xz magic is written as two literals so that its hex escape ends before the 7, which would
// otherwise be read as another hex digit.
constexpr PackedFormat kPackedFormats[] = {
    {"\xFD" "7zXZ", "xz-compressed data"},
    {"\x28\xB5\x2F\xFD", "zstd-compressed data"},
    {"\x04\x22\x4D\x18", "lz4-compressed data"},
    {"\x5D\x00\x00", "lzma-compressed data"},
    {"PK\x03\x04", "a ZIP archive"},
    {"7z\xBC\xAF\x27\x1C", "a 7-Zip archive"},
    {"Rar!\x1A\x07", "a RAR archive"},
};

// Gives nullptr when nothing matches. "BZh" alone could begin ordinary text, so bzip2 needs ten
// bytes, as in "BZh91AY&SY": four with the digit, six of the mark. The length is tested first
// because head[3] and substr(4, 6) rely on it.
const char* PackedFormatOf(std::string_view head) noexcept {
  for (const PackedFormat& format : kPackedFormats) {
    if (head.starts_with(format.magic)) return format.name;
  }
  // "BZh", the block size's digit, the first block's mark.
  if (head.size() >= 10 && head.starts_with("BZh") && head[3] >= '1' && head[3] <= '9' &&
      head.substr(4, 6) == "1AY&SY") {
    return "bzip2-compressed data";
  }
  return nullptr;
}

// The lines of a head past its head lines, comment lines left out.
std::vector<std::string_view> DataLinesOf(std::span<const std::string_view> lines,
                                          const TextDialect& dialect) {
  std::vector<std::string_view> data;
  // The head length is capped at the number of lines, so a head that fills the sample gives no
  // data lines.
  for (std::size_t k = std::min<std::size_t>(dialect.headLines, lines.size()); k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    const std::size_t first = line.find_first_not_of(" \t");
    // A line of blanks alone has no first character and stays in the result.
    if (first != std::string_view::npos && (line[first] == '#' || line[first] == '%')) continue;
    data.push_back(line);
  }
  return data;
}

}  // namespace

TextEncoding EncodingOfHead(std::string_view head) noexcept {
  if (head.starts_with("\xFF\xFE")) return TextEncoding::Utf16LE;
  if (head.starts_with("\xFE\xFF")) return TextEncoding::Utf16BE;
  return TextEncoding::Utf8;
}

bool HasCrLineEnds(std::string_view text) noexcept {
  return text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos;
}

// The lines are views into `text` and live no longer than it. "1 2 3\r\n4 5" gives "1 2 3", and "4
// 5" only with `wholeFile`; a final LF adds no empty line.
std::vector<std::string_view> HeadLines(std::string_view text, bool wholeFile) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      if (wholeFile) lines.push_back(text);
      break;
    }
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(lf + 1);
  }
  return lines;
}

InputReading DecideReading(std::string_view head, bool wholeFile, const ReadingChoices& choices) {
  const bool marked = head.starts_with(kUtf8Mark);
  // Goes before the tests below, which expect the magic bytes or the first field at the very
  // start.
  if (marked) head.remove_prefix(kUtf8Mark.size());
  InputReading reading;
  if (const char* packed = PackedFormatOf(head)) {
    reading.problem = std::string("cannot be read as points: it looks like ") + packed +
                      " (only gzip data is read: unpack it first)";
    return reading;
  }
  const std::vector<std::string_view> lines = HeadLines(head, wholeFile);
  // Options that name separators, decimal marks or columns are about
  // tables: such a file is read as one.
  if (choices.columns.empty() && !choices.separator && !choices.decimalComma) {
    const std::span<const std::string_view> look(lines.data(), std::min(lines.size(), kShapeLookLines));
    // The shape reader is told it sees the whole file only if the head is all of it and no line
    // was left out of the look.
    ShapedHead shape = RecogniseShape(look, wholeFile && look.size() == lines.size());
    if (shape.shape != TextShape::PointList) reading = ShapedReading(std::move(shape), choices);
  }
  if (!reading.shaped) {
    SniffedDialect sniffed = SniffDialect(lines, choices);
    reading.dialect = std::move(sniffed.dialect);
    reading.problem = std::move(sniffed.problem);
    // A header or columns named by the user already say that the rows are points, so the matrix
    // test is left out for them.
    if (reading.problem.empty() && reading.dialect.header.empty() && choices.columns.empty() &&
        LooksLikeMatrix(DataLinesOf(lines, reading.dialect), reading.dialect)) {
      reading.problem =
          "it looks like a matrix of values (a gnuplot matrix, a grid without its head), "
          "one row of cells a line; --columns X,Y,Z reads it as points";
    }
    reading.noZ = sniffed.noZ;
    reading.droppedValues = sniffed.droppedValues;
  }
  if (!reading.problem.empty()) reading.problem = "cannot be read as points: " + reading.problem;
  // Set only here because a shaped reading replaces the whole struct above.
  reading.marked = marked;
  return reading;
}

}  // namespace quarnel
