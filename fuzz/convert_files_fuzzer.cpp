// A whole conversion run over one or two arbitrary input files in a private
// folder.
//
// Input: a flag byte (bit 0: normalise; bit 1: two files, the next byte
// tells where the bytes are split; bit 2: at most 3 points per file; bit 3:
// the literal field rules), then the file contents (as text: a file that
// would begin 0x1f 0x8b, as gzip data does, has its second byte changed).
//
// After each run: every output has 11 + 4n lines with CR LF ends, its
// POINTS, CELLS, CELL_TYPES and POINT_DATA counts agree, its cell lines
// count up, its scalar lines repeat the z of its point lines; its point
// lines are those that the point-line reader and FormatFixed give line by
// line; the reported problems are exactly the over-long lines, cut counts
// and files without a point (all of which leave no output); the inputs are
// unchanged; nothing else was left in the folder.
#include <dirent.h>
#include <unistd.h>

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "convert_files.h"
#include "input_reading.h"
#include "fixed_text.h"
#include "number_text.h"
#include "point_fields.h"
#include "point_line.h"
#include "support/run_checks.h"
#include "support/temp_dir.h"

namespace {

using quarnel::fuzz::Check;
namespace fs = std::filesystem;

constexpr std::uint32_t kSmallLimit = 3;

// The private folder, made once and removed when the process ends.
const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "quarnel-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Folder(), ignored);
    });
    return fs::path(pattern);
  }();
  return folder;
}

// The lines of an input as the reading rule cuts them, written here on its
// own: LF or CR LF ends a line, a last line without line end counts, and a
// line over 1023 characters ends the file (its number goes to `tooLong`).
std::vector<std::string> CutLines(const std::string& bytes, std::uint64_t& tooLong) {
  std::vector<std::string> lines;
  tooLong = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    const bool hasEnd = end != std::string::npos;
    if (!hasEnd) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (hasEnd && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > quarnel::kMaxLineLength) {
      tooLong = lines.size() + 1;
      break;
    }
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

struct Input {
  std::string path;
  std::string bytes;
  std::vector<std::string> lines;
  std::uint64_t tooLong = 0;
};

struct Expected {
  std::vector<std::string> pointLines;
  std::string problem;  // a part of the message, or empty for none
  bool output = true;   // whether an output is written
  std::string shift;    // the minima's line a normalised output names, if any
};

// A line's point under the rules, or false when the line is skipped; the
// literal rules carry `values` from line to line.
bool PointOf(const std::string& line, quarnel::FieldRules rules, quarnel::PointValues& values,
             double (&point)[3]) {
  if (rules == quarnel::FieldRules::Literal) {
    quarnel::ParsePointLine(line.c_str(), values);
    point[0] = values.x;
    point[1] = values.y;
    point[2] = values.z;
    return true;
  }
  const quarnel::PointRead read = quarnel::ReadPointFields(line.c_str(), line.size());
  point[0] = read.x;
  point[1] = read.y;
  point[2] = read.z;
  return quarnel::IsPoint(read.verdict);
}

// The run done step by step with the line functions, in processing order
// (the last input first).
std::vector<Expected> Simulate(const std::vector<Input>& inputs, bool normalize,
                               std::uint32_t limit, quarnel::FieldRules rules) {
  quarnel::PointValues values;
  double point[3];
  double minX = DBL_MAX;
  double minY = DBL_MAX;
  bool minimaFound = false;  // only minima of a point are named in the outputs
  if (normalize) {
    for (std::size_t i = inputs.size(); i-- > 0;) {
      std::uint32_t points = 0;
      for (std::size_t k = 0; k < inputs[i].lines.size() && points < limit; ++k) {
        if (!PointOf(inputs[i].lines[k], rules, values, point)) continue;
        ++points;
        minimaFound = true;
        if (point[0] < minX) minX = point[0];
        if (point[1] < minY) minY = point[1];
      }
    }
  }
  std::vector<Expected> expected(inputs.size());
  for (std::size_t i = inputs.size(); i-- > 0;) {
    const Input& in = inputs[i];
    Expected& e = expected[i];
    // Every output of the run names its minima, one of no point too.
    if (normalize && rules != quarnel::FieldRules::Literal && minimaFound) {
      e.shift = quarnel::FormatShortest(minX) + " " + quarnel::FormatShortest(minY);
    }
    bool cut = false;
    for (const std::string& line : in.lines) {
      if (e.pointLines.size() == limit && rules == quarnel::FieldRules::Literal) {
        cut = true;  // the line past the most is not even parsed
        break;
      }
      if (!PointOf(line, rules, values, point)) continue;
      if (e.pointLines.size() == limit) {
        cut = true;
        break;
      }
      quarnel::Extended x = point[0];
      quarnel::Extended y = point[1];
      if (normalize) {
        x = quarnel::Difference(point[0], minX);
        y = quarnel::Difference(point[1], minY);
      }
      e.pointLines.push_back(quarnel::FormatFixed(x) + " " + quarnel::FormatFixed(y) + " " +
                             quarnel::FormatFixed(point[2]));
    }
    // A file that cannot be converted whole gives no output.
    if (cut) {
      e.problem = "more than " + std::to_string(limit) + " points";
      e.output = false;
    } else if (in.tooLong != 0) {
      e.problem = "line " + std::to_string(in.tooLong) + " is longer";
      e.output = false;
    }
    if (e.pointLines.empty() && !in.lines.empty()) {
      if (e.problem.empty()) e.problem = "is a point; no output was written";
      e.output = false;
    }
  }
  return expected;
}

void CheckOutput(const std::string& output, const Expected& expected) {
  const quarnel::testing::OutputShape shape = quarnel::testing::ShapeOf(output);
  Check(shape.fault.empty(), "output layout: " + shape.fault);
  for (const std::string& point : shape.pointLines) {
    const std::size_t first = point.find(' ');
    const std::size_t second = point.find(' ', first + 1);
    Check(first != std::string::npos && second != std::string::npos, "point line fields");
    for (const std::string& f : {point.substr(0, first), point.substr(first + 1, second - first - 1),
                                 point.substr(second + 1)}) {
      Check(quarnel::fuzz::FixedTextFault(f).empty(), "point line field '" + f + "'");
    }
  }
  Check(shape.shift == expected.shift,
        "minima named '" + shape.shift + "', expected '" + expected.shift + "'");
  Check(shape.pointLines == expected.pointLines,
        "output has " + std::to_string(shape.pointLines.size()) + " points, expected " +
            std::to_string(expected.pointLines.size()) + ", or other point lines");
}

// Whether the run reads `bytes` by the plain rules the model below follows:
// text whose sniffed dialect is the plain one, with no head lines. Other
// files go through the sniffer and the dialect reader, which the run is
// fuzzed for without a model: no crash, inputs unchanged, nothing left.
bool ReadByThePlainRules(const std::string& bytes) {
  // The head as the reader holds it: a NUL after it.
  const std::string head = bytes.substr(0, quarnel::kSniffedBytes);
  if (quarnel::EncodingOfHead(head) != quarnel::TextEncoding::Utf8 ||
      quarnel::HasCrLineEnds(head)) {
    return false;
  }
  const quarnel::InputReading reading =
      quarnel::DecideReading(head, bytes.size() < quarnel::kSniffedBytes, {});
  return reading.problem.empty() && !reading.shaped && reading.dialect.plain() &&
         reading.dialect.headLines == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = Folder();
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const bool normalize = (flags & 1) != 0;
  const bool twoFiles = (flags & 2) != 0 && size >= 2;
  const std::uint32_t limit = (flags & 4) != 0 ? kSmallLimit : quarnel::kMaxPointsPerFile;
  const std::size_t headerSize = twoFiles ? 2 : 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + headerSize, size - headerSize);

  std::vector<Input> inputs(twoFiles ? 2 : 1);
  const std::size_t split = twoFiles ? bytes.size() * data[1] / 255 : bytes.size();
  inputs[0].bytes = bytes.substr(0, split);
  if (twoFiles) inputs[1].bytes = bytes.substr(split);
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // Bytes that begin as gzip data are read through zlib, which the line
    // reader's tests cover; here every input stays text.
    if (inputs[i].bytes.starts_with("\x1f\x8b")) inputs[i].bytes[1] = 'x';
    inputs[i].path = (folder / (i == 0 ? "a.xyz" : "b.xyz")).string();
    inputs[i].lines = CutLines(inputs[i].bytes, inputs[i].tooLong);
    quarnel::testing::WriteFile(inputs[i].path, inputs[i].bytes);
    paths.push_back(inputs[i].path);
  }

  const quarnel::FieldRules rules =
      (flags & 8) != 0 ? quarnel::FieldRules::Literal : quarnel::FieldRules::Default;
  const std::vector<Expected> expected = Simulate(inputs, normalize, limit, rules);

  quarnel::ConvertOptions options;
  options.maxPointsPerFile = limit;
  options.fieldRules = rules;
  std::vector<std::int32_t> notified;
  const auto problems = quarnel::ConvertFiles(
      paths, normalize, [&](std::int32_t position) { notified.push_back(position); }, options);

  Check(notified.size() == inputs.size() && notified.front() == static_cast<int>(inputs.size()) - 1 &&
            notified.back() == 0,
        "notifications");
  bool modelled = rules == quarnel::FieldRules::Literal;
  if (!modelled) {
    modelled = true;
    for (const Input& input : inputs) modelled = modelled && ReadByThePlainRules(input.bytes);
    for (const auto& p : problems) modelled = modelled && p.message.find("do not fit") == std::string::npos;
  }
  if (!modelled) {
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      ++left;
      (void)entry;
    }
    Check(left <= 2 * inputs.size(), "temporary or other files left in the folder");
    for (const Input& input : inputs) {
      Check(quarnel::testing::ReadFile(input.path) == input.bytes, "input changed");
    }
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    return 0;
  }
  std::size_t expectedProblems = 0;
  for (const Expected& e : expected) expectedProblems += e.problem.empty() ? 0 : 1;
  Check(problems.size() == expectedProblems, "number of problems");
  for (const auto& p : problems) {
    const Expected& e = expected[static_cast<std::size_t>(p.position)];
    Check(!e.problem.empty() && p.message.find(e.problem) != std::string::npos,
          "unexpected problem: " + p.message);
  }

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
  std::size_t outputs = 0;
  for (const Expected& e : expected) outputs += e.output ? 1 : 0;
  Check(left.size() == inputs.size() + outputs, "temporary or other files left in the folder");
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    Check(quarnel::testing::ReadFile(inputs[i].path) == inputs[i].bytes, "input changed");
    const std::string output = quarnel::OutputPathFor(inputs[i].path);
    Check(fs::exists(output) == expected[i].output, "an output where none belongs, or none");
    if (expected[i].output) CheckOutput(quarnel::testing::ReadFile(output), expected[i]);
  }
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
  return 0;
}
