/*
 * Writes the fixed text that surrounds the point and scalar lines of a legacy VTK file. Head
 * returns its part as a string; the rest goes to a buffered writer, mostly by reserving an upper
 * bound, filling it through a pointer and committing the end reached. The sections with one line
 * per point avoid converting a number each time: cell lines advance a decimal counter in place,
 * and cell types are copied from a block built at compile time. Both public functions need the
 * same n for the counts to agree.
 */
#include "vtk_layout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "number_text.h"

namespace quarnel::vtk {
namespace {

void WriteCountLine(io::BufferedWriter& out, std::string_view head, std::uint32_t n,
                    std::string_view tail) noexcept {
  // The extra 2 is for CR LF. A short count leaves part of the room unused, and Commit takes only
  // what was filled.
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
  // Two fixed characters, up to 10 digits and CR LF need 14 bytes, so the whole 16-byte line can
  // be copied at a constant size and its end overwritten.
  char line[16] = {'1', ' ', '0'};
  int digits = 1;
  for (std::uint32_t i = 0; i < n; ++i) {
    char* p = out.Reserve(sizeof line);
    std::memcpy(p, line, sizeof line);
    p += kIndexAt + digits;
    *p++ = '\r';
    *p++ = '\n';
    out.Commit(p);

    // Adds one with carry: 199 turns its nines into 0 and raises the 1, giving 200. For 99 the
    // carry runs past the first digit, and the text grows to 100.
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

constexpr std::string_view kCellTypeLine = "1 \r\n";
constexpr std::size_t kCellTypeLinesPerBlock = 1024;

constexpr auto MakeCellTypeBlock() {
  std::array<char, kCellTypeLine.size() * kCellTypeLinesPerBlock> block{};
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = kCellTypeLine[i % kCellTypeLine.size()];
  return block;
}
constexpr auto kCellTypeBlock = MakeCellTypeBlock();

// n lines "1 " (with the trailing blank), copied in blocks.
void WriteCellTypeLines(io::BufferedWriter& out, std::uint32_t n) noexcept {
  for (std::uint32_t left = n; left > 0;) {
    // For n = 2500 the writes hold 1024, 1024 and 452 lines.
    const auto lines = static_cast<std::uint32_t>(std::min<std::size_t>(left, kCellTypeLinesPerBlock));
    out.Write({kCellTypeBlock.data(), lines * kCellTypeLine.size()});
    left -= lines;
  }
}

}  // namespace

std::string Head(std::uint32_t n) {
  return "# vtk DataFile Version 2.0\r\n"
         "loop\r\n"
         "ASCII\r\n"
         "DATASET UNSTRUCTURED_GRID\r\n"
         "POINTS " +
         FormatCount(n) + " float\r\n";
}

void WriteCellsAndPointDataHeader(io::BufferedWriter& out, std::uint32_t n) noexcept {
  {
    // The longest line takes 6 + 10 + 1 + 10 + 2 = 29 characters.
    char* p = out.Reserve(32);
    p = std::copy_n("CELLS ", 6, p);
    p = WriteCount(p, n);
    *p++ = ' ';
    // Each cell line holds two numbers, the vertex count 1 and the index, hence 2n.
    p = WriteCount(p, 2 * n);
    *p++ = '\r';
    *p++ = '\n';
    out.Commit(p);
  }
  WriteCellLines(out, n);
  WriteCountLine(out, "CELL_TYPES ", n, "");
  WriteCellTypeLines(out, n);
  out.Write("\r\n");
  WriteCountLine(out, "POINT_DATA ", n, "");
  out.Write("SCALARS Z_Value float 1\r\nLOOKUP_TABLE default\r\n");
}

}  // namespace quarnel::vtk
