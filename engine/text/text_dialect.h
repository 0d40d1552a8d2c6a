// How one input file writes its points (once the reader has transcoded its
// text and cut its lines): how a line is cut into fields, how a number is written, which lines come before
// the data, which columns hold x, y and z, and which other columns are
// carried into the output as arrays. Decided once per file, from its head
// (dialect_sniffer.h), and then used for every line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarnel {

enum class TextEncoding : unsigned char {
  Utf8,     // also plain ASCII and single-byte text; a UTF-8 byte-order mark is passed over
  Utf16LE,  // told by its byte-order mark; transcoded to UTF-8 as it is read
  Utf16BE,
};

// The field separators a dialect can have.
enum class FieldSeparator : unsigned char {
  // A run of blanks and tabs, or one ',' or ';' with blanks and tabs around
  // it: what the plain reading of point_fields.h accepts.
  Plain,
  Blanks,     // a run of blanks and tabs
  Comma,      // one ',' with blanks and tabs around it
  Semicolon,  // one ';' with blanks and tabs around it
  Tab,        // one tab, blanks around it
  Bar,        // one '|', blanks and tabs around it
};

// What a carried array holds, and how the output declares it.
enum class ArrayKind : unsigned char {
  Scalar,  // one value a point, float or double as the points
  Colour,  // red, green, blue in 0-255: three unsigned chars
  Normal,  // nx, ny, nz: the points' normals
};

// Whether a value can stand in a colour array: a whole number from 0 to 255.
constexpr bool IsColourValue(double v) noexcept {
  return v >= 0 && v <= 255 && v == static_cast<double>(static_cast<int>(v));
}

struct CarriedArray {
  std::string name;  // a valid VTK array name
  ArrayKind kind = ArrayKind::Scalar;
  // The 0-based columns of its components: one for a scalar, three else.
  std::array<int, 3> columns{-1, -1, -1};
  [[nodiscard]] int components() const noexcept { return kind == ArrayKind::Scalar ? 1 : 3; }
};

struct TextDialect {
  FieldSeparator separator = FieldSeparator::Plain;
  bool decimalComma = false;  // "6,5" is six and a half
  // Lines before the data, passed over without a word: a title, a count
  // line, the header.
  std::uint64_t headLines = 0;
  // The line that names the columns, as it stands (for messages), or empty,
  // and its number in the file (from 1; 0 when there is none).
  std::string header;
  std::uint64_t headerLine = 0;
  // The 0-based columns of x, y and z; z is -1 when the file has none (its
  // points lie at z = 0).
  int x = 0;
  int y = 1;
  int z = 2;
  std::vector<CarriedArray> arrays;

  // Whether the plain reading of point_fields.h reads this dialect's lines
  // (and gives the bytes of earlier releases): the sniffer chooses the
  // Plain separator only for three numbers in the first columns, with
  // decimal points, no quotes and nothing carried.
  [[nodiscard]] bool plain() const noexcept { return separator == FieldSeparator::Plain; }
  // The number of values a point carries besides x, y and z.
  [[nodiscard]] std::size_t carriedValues() const noexcept {
    std::size_t n = 0;
    for (const CarriedArray& a : arrays) n += static_cast<std::size_t>(a.components());
    return n;
  }
};

}  // namespace quarnel
