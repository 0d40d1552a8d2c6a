/*
 * Reads an output front to back in one pass and stops at the first thing that differs from the
 * expected layout. The header lines settle encoding, precision and point count, and the later
 * sections use these to know how many lines or bytes to take. Each parsing step returns false once
 * a fault is recorded, so a chain of conditions ends the parse at once. What was read before a
 * fault stays in the result, so a caller has to look at the fault first.
 */
#include "decoded_output.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace quarnel::testing {
namespace {

// Consumes a byte string from the front without copying it. A method that returns false has taken
// nothing.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : rest_(bytes) {}

  // The text up to the next CR LF, which is taken too.
  bool Line(std::string_view& line) {
    const std::size_t end = rest_.find("\r\n");
    if (end == std::string_view::npos) return false;
    line = rest_.substr(0, end);
    rest_.remove_prefix(end + 2);
    return true;
  }
  bool Bytes(std::size_t n, std::string_view& bytes) {
    if (rest_.size() < n) return false;
    bytes = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return true;
  }
  // Takes `c` when it comes next.
  bool Char(char c) {
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }
  [[nodiscard]] bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

std::uint64_t BigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  // The cast keeps a byte of 0x80 or more from being sign-extended into the higher bits. The bytes
  // 00 00 01 02 give 1 * 256 + 2 = 258.
  for (const char c : bytes) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}

// A big-endian float (4 bytes) or double (8 bytes).
double BinaryNumber(std::string_view bytes) {
  if (bytes.size() == 4) return std::bit_cast<float>(static_cast<std::uint32_t>(BigEndian(bytes)));
  return std::bit_cast<double>(BigEndian(bytes));
}

// A whole text as the declared type reads it (strtof and strtod round
// correctly, to an infinity beyond the range too); false for anything else.
bool TextNumber(std::string_view text, Precision precision, double& value) {
  const std::string copy(text);
  char* end = nullptr;
  // Float goes through strtof, because reading a double and narrowing it would round twice.
  value = precision == Precision::Float ? std::strtof(copy.c_str(), &end)
                                        : std::strtod(copy.c_str(), &end);
  // The end pointer must reach the full size of the copy, which turns down trailing characters and
  // an embedded NUL. The empty text needs its own test, since its end is also its start.
  return !copy.empty() && end == copy.c_str() + copy.size();
}

std::string Count(std::uint32_t n) { return std::to_string(n); }

class Decoder {
 public:
  explicit Decoder(const std::string& output) : cursor_(output) {}

  DecodedOutput Run() {
    Parse();
    return out_;
  }

 private:
  bool Parse() {
    std::string_view line;
    if (!Expect("# vtk DataFile Version 2.0") || !Expect("loop") || !Take(line)) return false;
    if (line == "BINARY") {
      out_.format.encoding = Encoding::Binary;
    } else if (line != "ASCII") {
      return Fault("third line '" + std::string(line) + "'");
    }
    if (!Expect("DATASET UNSTRUCTURED_GRID") || !Take(line)) return false;
    // The field data is optional. When it is there, Shift takes its lines and the next line
    // replaces this one, so below here `line` should be the POINTS line in both cases.
    if (line == "FIELD FieldData 1" && (!Shift() || !Take(line))) return false;
    const std::string type(line.substr(line.rfind(' ') + 1));
    if (type == "double") {
      out_.format.precision = Precision::Double;
    } else if (type != "float") {
      return Fault("POINTS line '" + std::string(line) + "'");
    }
    // strtoul is lenient, so the count is written out again and compared with the whole line. This
    // turns down leading zeros, signs and a count cut by the cast: 'POINTS 007 float' reads as 7
    // and differs from 'POINTS 7 float'.
    out_.points = static_cast<std::uint32_t>(
        std::strtoul(std::string(line.substr(line.find(' ') + 1)).c_str(), nullptr, 10));
    const std::string n = Count(out_.points);
    if (line != "POINTS " + n + " " + type) return Fault("POINTS line '" + std::string(line) + "'");
    // A cell is two integers, a point count and a point index, so 3 points need 'CELLS 3 6'.
    // Points has to run before Scalars, which compares against the coordinates and z texts stored
    // there.
    if (!Points() || !Expect("CELLS " + n + " " + Count(2 * out_.points)) || !Cells() ||
        !Expect("CELL_TYPES " + n) || !CellTypes() || !Expect("POINT_DATA " + n) ||
        !Expect("SCALARS Z_Value " + type + " 1") || !Expect("LOOKUP_TABLE default") ||
        !Scalars()) {
      return false;
    }
    return cursor_.AtEnd() || Fault("bytes after the scalars");
  }

  [[nodiscard]] bool Binary() const { return out_.format.encoding == Encoding::Binary; }
  [[nodiscard]] std::size_t NumberSize() const {
    return out_.format.precision == Precision::Float ? 4 : 8;
  }

  bool Fault(const std::string& fault) {
    // The first fault is kept and later ones are dropped. The false result lets callers return
    // `check || Fault(...)`.
    if (out_.fault.empty()) out_.fault = fault;
    return false;
  }
  bool Take(std::string_view& line) {
    return cursor_.Line(line) || Fault("a line without CR LF");
  }
  bool Expect(const std::string& text) {
    std::string_view line;
    if (!Take(line)) return false;
    if (line == text) return true;
    std::string fault(line);
    fault.insert(0, 1, '\'').append("' where '").append(text).append("' belongs");
    return Fault(fault);
  }
  // A binary block of `count` numbers of `size` bytes, and the LF that
  // closes it (as VTK's writer closes it: no CR).
  bool Block(std::size_t count, std::size_t size, std::vector<std::string_view>& numbers) {
    std::string_view bytes;
    if (!cursor_.Bytes(count * size, bytes)) return Fault("a block cut short");
    // The entries are views into the output string, not copies. A count of 0 still needs the
    // closing LF.
    for (std::size_t i = 0; i < count; ++i) numbers.push_back(bytes.substr(i * size, size));
    return cursor_.Char('\n') || Fault("a binary block not closed by a LF alone");
  }

  // The field data's one array: the two minima, as texts or a block.
  bool Shift() {
    if (!Expect("MinimaSubtracted 2 1 double")) return false;
    double x = 0;
    double y = 0;
    if (Binary()) {
      std::vector<std::string_view> numbers;
      if (!Block(2, sizeof(double), numbers)) return false;
      x = BinaryNumber(numbers[0]);
      y = BinaryNumber(numbers[1]);
    } else {
      std::string_view line;
      if (!Take(line)) return false;
      const std::size_t blank = line.find(' ');
      if (blank == std::string_view::npos ||
          !TextNumber(line.substr(0, blank), Precision::Double, x) ||
          !TextNumber(line.substr(blank + 1), Precision::Double, y)) {
        return Fault("field data '" + std::string(line) + "'");
      }
    }
    out_.shift.emplace(x, y);
    return true;
  }

  bool Points() {
    const std::uint32_t n = out_.points;
    if (Binary()) {
      std::vector<std::string_view> numbers;
      if (!Block(3 * std::size_t{n}, NumberSize(), numbers)) return false;
      for (const std::string_view b : numbers) out_.coordinates.push_back(BinaryNumber(b));
      return true;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      std::string_view line;
      if (!Take(line)) return false;
      std::size_t at = 0;
      for (int field = 0; field < 3; ++field) {
        // The first two fields end at a blank and the third at the end of the line. A missing
        // field gives npos, and an extra one stays in the third text, where TextNumber refuses it.
        // In '1 2.5 -3' the fields start at 0, 2 and 6.
        const std::size_t end = field < 2 ? line.find(' ', at) : line.size();
        double value = 0;
        if (end == std::string_view::npos ||
            !TextNumber(line.substr(at, end - at), out_.format.precision, value)) {
          return Fault("point line " + Count(i) + " '" + std::string(line) + "'");
        }
        out_.coordinates.push_back(value);
        // Kept so that Scalars can ask for the same characters, not just the same value.
        if (field == 2) zTexts_.emplace_back(line.substr(at));
        at = end + 1;
      }
    }
    return true;
  }

  bool Cells() {
    const std::uint32_t n = out_.points;
    if (Binary()) {
      std::vector<std::string_view> numbers;
      if (!Block(2 * std::size_t{n}, 4, numbers)) return false;
      for (std::uint32_t i = 0; i < n; ++i) {
        if (BigEndian(numbers[2 * i]) != 1 || BigEndian(numbers[2 * i + 1]) != i) {
          return Fault("cell " + Count(i));
        }
      }
      return true;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      if (!Expect("1 " + Count(i))) return false;
    }
    return true;
  }

  // The cell types and the line end after them (the empty line in ASCII).
  bool CellTypes() {
    const std::uint32_t n = out_.points;
    if (Binary()) {
      std::vector<std::string_view> numbers;
      if (!Block(n, 4, numbers)) return false;
      for (const std::string_view b : numbers) {
        if (BigEndian(b) != 1) return Fault("a cell type other than 1");
      }
      return true;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      if (!Expect("1 ")) return false;
    }
    return Expect("");
  }

  bool Scalars() {
    const std::uint32_t n = out_.points;
    if (Binary()) {
      std::vector<std::string_view> numbers;
      if (!Block(n, NumberSize(), numbers)) return false;
      for (const std::string_view b : numbers) out_.scalars.push_back(BinaryNumber(b));
    } else {
      for (std::uint32_t i = 0; i < n; ++i) {
        std::string_view line;
        if (!Take(line)) return false;
        if (line != zTexts_[i]) return Fault("scalar line " + Count(i) + " is not its z");
        double value = 0;
        // The result needs no check, as Points has already read the same text as this point's z.
        TextNumber(line, out_.format.precision, value);
        out_.scalars.push_back(value);
      }
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      // For binary output this is the only comparison of scalar and z; in ASCII the texts have
      // matched already.
      if (!SameNumber(out_.scalars[i], out_.coordinates[3 * std::size_t{i} + 2])) {
        return Fault("scalar " + Count(i) + " is not its z");
      }
    }
    return true;
  }

  // Views the string given to the constructor, which must outlive the decoder.
  Cursor cursor_;
  DecodedOutput out_;
  std::vector<std::string> zTexts_;  // of the ASCII point lines
};

}  // namespace

DecodedOutput Decode(const std::string& output) { return Decoder(output).Run(); }

bool SameNumber(double a, double b) {
  // NaN is unequal even to itself, and 0.0 == -0.0 holds, so both cases need more than ==.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace quarnel::testing
