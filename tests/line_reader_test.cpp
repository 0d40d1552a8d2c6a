#include <gtest/gtest.h>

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

Lines ReadAll(const std::string& bytes, std::size_t capacity = 4096) {
  testing::TempDir dir;
  testing::WriteFile(dir / "in.xyz", bytes);
  LineReader reader(capacity);
  int error = 0;
  EXPECT_TRUE(reader.Open((dir / "in.xyz").c_str(), error));
  Lines result;
  char* line = nullptr;
  std::size_t length = 0;
  while ((result.last = reader.Next(line, length)) == LineReader::Status::Line) {
    EXPECT_EQ(line[length], '\0');
    result.lines.emplace_back(line, length);
  }
  return result;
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
    const Lines got = ReadAll(c.bytes);
    EXPECT_EQ(got.lines, c.lines) << c.name;
    EXPECT_EQ(got.last, c.last) << c.name;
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
  const Lines got = ReadAll(bytes, 2 * kMaxLineLength + 2);
  EXPECT_EQ(got.lines, expected);
  EXPECT_EQ(got.last, LineReader::Status::End);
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
