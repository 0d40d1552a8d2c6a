#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "convert_files.h"
#include "file_io.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

using io::LineReader;

struct Lines {
  std::vector<std::string> lines;
  LineReader::Status last;
};

// Reads every line with Next, or as the minimum search reads: the whole
// lines already read as one block, cut with CutLine, and Next where there
// are none. Taking a block must never read.
Lines ReadAll(const std::string& bytes, std::size_t capacity = 4096, bool inBlocks = false) {
  testing::TempDir dir;
  testing::WriteFile(dir / "in.xyz", bytes);
  LineReader reader(capacity);
  int error = 0;
  EXPECT_TRUE(reader.Open((dir / "in.xyz").c_str(), error));
  Lines result;
  char* line = nullptr;
  std::size_t length = 0;
  for (;;) {
    const auto refills = reader.refills();
    const std::span<char> block = inBlocks ? reader.TakeBuffered() : std::span<char>{};
    EXPECT_EQ(reader.refills(), refills);
    if (block.empty()) {
      if ((result.last = reader.Next(line, length)) != LineReader::Status::Line) return result;
      EXPECT_EQ(line[length], '\0');
      result.lines.emplace_back(line, length);
      continue;
    }
    EXPECT_EQ(block.back(), '\n');
    for (char* p = block.data(); p < block.data() + block.size();) {
      char* lf = static_cast<char*>(std::memchr(p, '\n', block.data() + block.size() - p));
      const std::ptrdiff_t cut = io::CutLine(p, lf);
      if (cut < 0) {
        result.last = LineReader::Status::TooLong;
        return result;
      }
      EXPECT_EQ(p[cut], '\0');
      result.lines.emplace_back(p, static_cast<std::size_t>(cut));
      p = lf + 1;
    }
  }
}

struct CutCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> lines;
  LineReader::Status last = LineReader::Status::End;
};

TEST(LineReader, CutsLinesAsInputsAreRead) {
  const std::string max(kMaxLineLength, 'a');
  const std::string over(kMaxLineLength + 1, 'b');
  const CutCase cases[] = {
      {"empty file", "", {}},
      {"LF", "1\n2\n", {"1", "2"}},
      {"CR LF", "1\r\n2\r\n", {"1", "2"}},
      {"last line without line end", "1\n2", {"1", "2"}},
      {"two line ends at the end", "1\n\n", {"1", ""}},
      {"lone CR stays", "1\r2\n", {"1\r2"}},
      {"CR at the very end stays", "1\r", {"1\r"}},
      {"CR CR LF keeps one CR", "1\r\r\n", {"1\r"}},
      {"NUL and Ctrl-Z are ordinary", std::string("a\0b\x1A\n", 5), {std::string("a\0b\x1A", 4)}},
      {"1023 characters", max + "\r\n" + "x\n", {max, "x"}},
      {"1023 characters, no line end", max, {max}},
      {"1024 characters end the file", "1\n" + over + "\n2\n", {"1"}, LineReader::Status::TooLong},
      {"1024 characters at the end", "1\n" + over, {"1"}, LineReader::Status::TooLong},
      {"1024 characters with CR LF", max + "b\r\n", {}, LineReader::Status::TooLong},
  };
  for (const CutCase& c : cases) {
    for (const bool inBlocks : {false, true}) {
      const Lines got = ReadAll(c.bytes, 4096, inBlocks);
      EXPECT_EQ(got.lines, c.lines) << c.name << (inBlocks ? ", in blocks" : "");
      EXPECT_EQ(got.last, c.last) << c.name << (inBlocks ? ", in blocks" : "");
    }
  }
}

TEST(LineReader, LinesAcrossBufferRefills) {
  // A small buffer makes every line cross a block boundary somewhere.
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 500; ++i) {
    expected.push_back(std::string(static_cast<std::size_t>(i % 37), 'x') + std::to_string(i));
    bytes += expected.back() + (i % 2 ? "\r\n" : "\n");
  }
  for (const bool inBlocks : {false, true}) {
    const Lines got = ReadAll(bytes, 2 * kMaxLineLength + 2, inBlocks);
    EXPECT_EQ(got.lines, expected);
    EXPECT_EQ(got.last, LineReader::Status::End);
  }
}

// The count ahead of reading (of files in memory, as files just written
// are) agrees with the lines read, across the buffer's refills and the
// counter's blocks, and leaves reading as it was.
TEST(LineReader, CountsLinesAhead) {
  std::string many;
  for (int i = 0; i < 5000; ++i) many += std::string(static_cast<std::size_t>(i % 23), 'x') + "\r\n";
  const std::string cases[] = {"", "1", "1\n", "\n\n", "1\n2", "1\r", many, many + "tail"};
  for (const std::string& bytes : cases) {
    testing::TempDir dir;
    testing::WriteFile(dir / "in.xyz", bytes);
    LineReader reader(4096);
    int error = 0;
    ASSERT_TRUE(reader.Open((dir / "in.xyz").c_str(), error));
    const std::uint64_t counted = reader.ExpectedLines();
    const Lines read = ReadAll(bytes);
    EXPECT_EQ(counted, read.lines.size()) << bytes.size() << " bytes";
    char* line = nullptr;
    std::size_t length = 0;
    std::uint64_t again = 0;
    while (reader.Next(line, length) == LineReader::Status::Line) ++again;
    EXPECT_EQ(again, read.lines.size());
    if (!bytes.empty()) {
      EXPECT_EQ(reader.ExpectedLines(), 0u) << "counted once reading began";
    }
  }
}

TEST(LineReader, MissingFileReadsAsEmpty) {
  testing::TempDir dir;
  LineReader reader(4096);
  int error = 0;
  EXPECT_FALSE(reader.Open((dir / "missing.xyz").c_str(), error));
  EXPECT_NE(error, 0);
  char* line = nullptr;
  std::size_t length = 0;
  EXPECT_EQ(reader.Next(line, length), LineReader::Status::End);
}

TEST(LineReader, DirectoryIsAReadError) {
  testing::TempDir dir;
  LineReader reader(4096);
  int error = 0;
  ASSERT_TRUE(reader.Open(dir.path().c_str(), error));
  char* line = nullptr;
  std::size_t length = 0;
  EXPECT_EQ(reader.Next(line, length), LineReader::Status::ReadError);
  EXPECT_NE(reader.error(), 0);
}

}  // namespace
}  // namespace quarnel
