#include "vtk_layout.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "big_endian.h"
#include "number_text.h"

namespace quarnel::vtk {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// What closes a binary block: a LF alone, as VTK's own writer ends it (some
// readers take a CR there for the first byte of the next line).
constexpr std::string_view kBlockEnd = "\n";

void WriteCountLine(io::BufferedWriter& out, std::string_view head, std::uint32_t n,
                    std::string_view tail) noexcept {
  char* p = out.Reserve(head.size() + kMaxCountTextLength + tail.size() + 2);
  p = std::copy(head.begin(), head.end(), p);
  p = WriteCount(p, n);
  p = std::copy(tail.begin(), tail.end(), p);
  *p++ = '\r';
  *p++ = '\n';
  out.Commit(p);
}

// "1 0" .. "1 n-1": the index is counted up in its decimal text, so no line
// needs a conversion of its own.
void WriteCellLines(io::BufferedWriter& out, std::uint32_t n) noexcept {
  constexpr int kIndexAt = 2;
  char line[16] = {'1', ' ', '0'};
  int digits = 1;
  for (std::uint32_t i = 0; i < n; ++i) {
    char* p = out.Reserve(sizeof line);
    std::memcpy(p, line, sizeof line);
    p += kIndexAt + digits;
    *p++ = '\r';
    *p++ = '\n';
    out.Commit(p);

    int k = kIndexAt + digits - 1;
    while (k >= kIndexAt && line[k] == '9') line[k--] = '0';
    if (k >= kIndexAt) {
      ++line[k];
    } else {  // 9..9 became 10..0
      line[kIndexAt] = '1';
      line[kIndexAt + digits] = '0';
      ++digits;
    }
  }
}

// The cells as big-endian integers: the point count 1, then the index.
void WriteBinaryCells(io::BufferedWriter& out, std::uint32_t n) noexcept {
  constexpr std::uint32_t kCellsAtOnce = 1024;
  constexpr std::size_t kCellBytes = 2 * sizeof(std::uint32_t);
  for (std::uint32_t i = 0; i < n;) {
    const std::uint32_t end = i + std::min(n - i, kCellsAtOnce);
    char* p = out.Reserve((end - i) * kCellBytes);
    for (; i < end; ++i) {
      p = WriteBigEndian(p, std::uint32_t{1});
      p = WriteBigEndian(p, i);
    }
    out.Commit(p);
  }
}

// One cell type, VTK_VERTEX (1), as a line of its own or as a big-endian
// integer: four bytes either way.
constexpr std::string_view kCellTypeLine = "1 \r\n";
constexpr std::string_view kCellTypeWord{"\0\0\0\1", 4};
constexpr std::size_t kCellTypeBytes = 4;
static_assert(kCellTypeLine.size() == kCellTypeBytes && kCellTypeWord.size() == kCellTypeBytes);
constexpr std::size_t kCellTypesPerBlock = 1024;

constexpr auto MakeCellTypeBlock(std::string_view type) {
  std::array<char, kCellTypeBytes * kCellTypesPerBlock> block{};
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = type[i % kCellTypeBytes];
  return block;
}
constexpr auto kCellTypeLines = MakeCellTypeBlock(kCellTypeLine);
constexpr auto kCellTypeWords = MakeCellTypeBlock(kCellTypeWord);

// n cell types, copied in blocks.
void WriteCellTypes(io::BufferedWriter& out, const std::array<char, sizeof kCellTypeLines>& block,
                    std::uint32_t n) noexcept {
  for (std::uint32_t left = n; left > 0;) {
    const auto types = static_cast<std::uint32_t>(std::min<std::size_t>(left, kCellTypesPerBlock));
    out.Write({block.data(), types * kCellTypeBytes});
    left -= types;
  }
}

}  // namespace

std::string_view Layout::TypeName() const noexcept {
  return format_.precision == Precision::Double ? "double" : "float";
}

// "FIELD FieldData 1", then one array of one tuple of two doubles, where
// VTK's own writer puts the dataset's field data: before the points. The
// doubles are written as the shortest texts that read back to them, or as
// a big-endian block closed by a LF.
std::string Layout::ShiftFieldData() const {
  if (!shift_) return {};
  std::string text = "FIELD FieldData 1\r\n";
  text += kShiftArrayName;
  text += " 2 1 double\r\n";
  if (format_.encoding == Encoding::Binary) {
    char block[2 * sizeof(double)];
    WriteBigEndian(WriteBigEndian(block, shift_->x), shift_->y);
    text.append(block, sizeof block);
    text += kBlockEnd;
  } else {
    text += FormatShortest(shift_->x) + " " + FormatShortest(shift_->y) + "\r\n";
  }
  return text;
}

std::string Layout::Head(std::uint32_t n) const {
  const bool binary = format_.encoding == Encoding::Binary;
  return std::string("# vtk DataFile Version 2.0\r\n"
                     "loop\r\n") +
         (binary ? "BINARY\r\n" : "ASCII\r\n") + "DATASET UNSTRUCTURED_GRID\r\n" +
         ShiftFieldData() + "POINTS " + FormatCount(n) + " " + std::string(TypeName()) + "\r\n";
}

void Layout::WriteCellsAndPointDataHeader(io::BufferedWriter& out,
                                          std::uint32_t n) const noexcept {
  const bool binary = format_.encoding == Encoding::Binary;
  if (binary) out.Write(kBlockEnd);  // closes the points' block
  {
    char* p = out.Reserve(32);
    p = std::copy_n("CELLS ", 6, p);
    p = WriteCount(p, n);
    *p++ = ' ';
    p = WriteCount(p, 2 * n);
    *p++ = '\r';
    *p++ = '\n';
    out.Commit(p);
  }
  if (binary) {
    WriteBinaryCells(out, n);
    out.Write(kBlockEnd);
  } else {
    WriteCellLines(out, n);
  }
  WriteCountLine(out, "CELL_TYPES ", n, "");
  WriteCellTypes(out, binary ? kCellTypeWords : kCellTypeLines, n);
  out.Write(binary ? kBlockEnd : kLineEnd);  // closes the block, or the empty line
  WriteCountLine(out, "POINT_DATA ", n, "");
  out.Write(ArrayHead({"Z_Value", ArrayKind::Scalar, {2, -1, -1}}));
}

std::string Layout::ArrayHead(const CarriedArray& array) const {
  switch (array.kind) {
    case ArrayKind::Colour:
      return "SCALARS " + array.name + " unsigned_char 3\r\nLOOKUP_TABLE default\r\n";
    case ArrayKind::Normal:
      return "NORMALS " + array.name + " " + std::string(TypeName()) + "\r\n";
    case ArrayKind::Scalar:
      break;
  }
  return "SCALARS " + array.name + " " + std::string(TypeName()) + " 1\r\nLOOKUP_TABLE default\r\n";
}

std::string_view Layout::Tail() const noexcept {
  return format_.encoding == Encoding::Binary ? kBlockEnd : std::string_view{};
}

}  // namespace quarnel::vtk
