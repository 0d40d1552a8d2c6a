// A whole conversion run over one or two arbitrary input files in a private
// folder (the current directory, so the staging files go there too).
//
// Input: a flag byte (bit 0: normalise; bit 1: two files, the next byte
// tells where the bytes are split; bit 2: at most 3 points per file), then
// the file contents.
//
// After each run: every output has 11 + 4n lines with CR LF ends, its
// POINTS, CELLS, CELL_TYPES and POINT_DATA counts agree, its cell lines
// count up, its scalar lines repeat the z of its point lines; its point
// lines are those that the point-line reader and FormatFixed give line by
// line; the reported problems are exactly the over-long lines and cut
// counts; the inputs are unchanged; the staging files are gone and nothing
// else was left in the folder.
#include <dirent.h>
#include <unistd.h>

#include <bit>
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
#include "fixed_text.h"
#include "number_text.h"
#include "point_line.h"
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
};

struct PointValues {
  double x, y, z;
  static PointValues Now() { return {quarnel::PointX, quarnel::PointY, quarnel::PointZ}; }
  void Set() const {
    quarnel::PointX = x;
    quarnel::PointY = y;
    quarnel::PointZ = z;
  }
  bool operator==(const PointValues& o) const {
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(o.x) &&
           std::bit_cast<std::uint64_t>(y) == std::bit_cast<std::uint64_t>(o.y) &&
           std::bit_cast<std::uint64_t>(z) == std::bit_cast<std::uint64_t>(o.z);
  }
};

// The run done step by step with the line functions, in processing order
// (the last input first). Leaves the point values as the run must leave them.
std::vector<Expected> Simulate(const std::vector<Input>& inputs, bool normalize,
                               std::uint32_t limit) {
  double minX = DBL_MAX;
  double minY = DBL_MAX;
  if (normalize) {
    for (std::size_t i = inputs.size(); i-- > 0;) {
      for (std::size_t k = 0; k < inputs[i].lines.size() && k < limit; ++k) {
        quarnel::ParsePointLine(inputs[i].lines[k].c_str());
        if (quarnel::PointX < minX) minX = quarnel::PointX;
        if (quarnel::PointY < minY) minY = quarnel::PointY;
      }
    }
  }
  std::vector<Expected> expected(inputs.size());
  for (std::size_t i = inputs.size(); i-- > 0;) {
    const Input& in = inputs[i];
    for (std::size_t k = 0; k < in.lines.size() && k < limit; ++k) {
      quarnel::ParsePointLine(in.lines[k].c_str());
      quarnel::Extended x = quarnel::PointX;
      quarnel::Extended y = quarnel::PointY;
      if (normalize) {
        x = quarnel::Difference(quarnel::PointX, minX);
        y = quarnel::Difference(quarnel::PointY, minY);
      }
      expected[i].pointLines.push_back(quarnel::FormatFixed(x) + " " + quarnel::FormatFixed(y) +
                                       " " + quarnel::FormatFixed(quarnel::PointZ));
    }
    if (in.lines.size() > limit) {
      expected[i].problem = "more than " + std::to_string(limit) + " points";
    } else if (in.tooLong != 0) {
      expected[i].problem = "line " + std::to_string(in.tooLong) + " is longer";
    }
  }
  return expected;
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  Check(text.size() >= 2 && text.ends_with("\r\n"), "output does not end with CR LF");
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    Check(lines.back().find_first_of("\r\n") == std::string::npos, "stray CR or LF in output");
    at = end + 2;
  }
  return lines;
}

void CheckOutput(const std::string& output, const Expected& expected) {
  const std::vector<std::string> lines = SplitCrLf(output);
  Check(lines.size() >= 11 && (lines.size() - 11) % 4 == 0, "output line count is not 11 + 4n");
  const std::size_t n = (lines.size() - 11) / 4;
  const std::string count = std::to_string(n);
  Check(lines[0] == "# vtk DataFile Version 2.0" && lines[1] == "loop" && lines[2] == "ASCII" &&
            lines[3] == "DATASET UNSTRUCTURED_GRID",
        "header");
  Check(lines[4] == "POINTS " + count + " float", "POINTS count");
  Check(lines[5 + n] == "CELLS " + count + " " + std::to_string(2 * n), "CELLS counts");
  for (std::size_t i = 0; i < n; ++i) Check(lines[6 + n + i] == "1 " + std::to_string(i), "cell line");
  Check(lines[6 + 2 * n] == "CELL_TYPES " + count, "CELL_TYPES count");
  for (std::size_t i = 0; i < n; ++i) Check(lines[7 + 2 * n + i] == "1 ", "cell type line");
  Check(lines[7 + 3 * n].empty(), "empty line before POINT_DATA");
  Check(lines[8 + 3 * n] == "POINT_DATA " + count, "POINT_DATA count");
  Check(lines[9 + 3 * n] == "SCALARS Z_Value float 1", "SCALARS line");
  Check(lines[10 + 3 * n] == "LOOKUP_TABLE default", "LOOKUP_TABLE line");
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& point = lines[5 + i];
    const std::size_t first = point.find(' ');
    const std::size_t second = point.find(' ', first + 1);
    Check(first != std::string::npos && second != std::string::npos, "point line fields");
    const std::string fields[] = {point.substr(0, first),
                                  point.substr(first + 1, second - first - 1),
                                  point.substr(second + 1)};
    for (const std::string& f : fields) {
      Check(quarnel::fuzz::FixedTextFault(f).empty(), "point line field '" + f + "'");
    }
    Check(lines[11 + 3 * n + i] == fields[2], "scalar line is not the z of its point line");
  }
  Check(n == expected.pointLines.size(), "output has " + count + " points, expected " +
                                             std::to_string(expected.pointLines.size()));
  for (std::size_t i = 0; i < n; ++i) {
    Check(lines[5 + i] == expected.pointLines[i],
          "point line '" + lines[5 + i] + "', expected '" + expected.pointLines[i] + "'");
  }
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
    inputs[i].path = (folder / (i == 0 ? "a.xyz" : "b.xyz")).string();
    inputs[i].lines = CutLines(inputs[i].bytes, inputs[i].tooLong);
    quarnel::testing::WriteFile(inputs[i].path, inputs[i].bytes);
    paths.push_back(inputs[i].path);
  }

  quarnel::DecimalSeparator = '.';
  const PointValues before = PointValues::Now();
  const std::vector<Expected> expected = Simulate(inputs, normalize, limit);
  const PointValues after = PointValues::Now();
  before.Set();

  quarnel::ConvertOptions options;
  options.maxPointsPerFile = limit;
  std::vector<std::int32_t> notified;
  // The run's working directory is the folder (its staging files go there);
  // libFuzzer's own relative paths need ours back afterwards.
  const fs::path workingDirectory = fs::current_path();
  fs::current_path(folder);
  const auto problems = quarnel::ConvertFiles(
      paths, normalize, [&](std::int32_t position) { notified.push_back(position); }, options);
  fs::current_path(workingDirectory);

  Check(PointValues::Now() == after, "point values after the run");
  Check(notified.size() == inputs.size() && notified.front() == static_cast<int>(inputs.size()) - 1 &&
            notified.back() == 0,
        "notifications");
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
  Check(left.size() == 2 * inputs.size(), "staging files or other files left in the folder");
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    Check(quarnel::testing::ReadFile(inputs[i].path) == inputs[i].bytes, "input changed");
    CheckOutput(quarnel::testing::ReadFile(quarnel::OutputPathFor(inputs[i].path)), expected[i]);
  }
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
  return 0;
}
