#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "convert_files.h"
#include "file_io.h"
#include "support/gzip.h"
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
// are none. Taking a block must never read. After a ReadError,
// `errorText` gets the reader's words for it.
Lines ReadAllAt(const std::string& path, std::size_t capacity, bool inBlocks,
                std::string* errorText = nullptr) {
  LineReader reader(capacity);
  int error = 0;
  EXPECT_TRUE(reader.Open(path.c_str(), error));
  Lines result;
  char* line = nullptr;
  std::size_t length = 0;
  for (;;) {
    const auto refills = reader.refills();
    const std::span<char> block = inBlocks ? reader.TakeBuffered() : std::span<char>{};
    EXPECT_EQ(reader.refills(), refills);
    if (block.empty()) {
      if ((result.last = reader.Next(line, length)) != LineReader::Status::Line) {
        if (errorText != nullptr && result.last == LineReader::Status::ReadError) {
          *errorText = reader.errorText();
        }
        return result;
      }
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

// The same, of a file that holds `bytes`.
Lines ReadAll(const std::string& bytes, std::size_t capacity = 4096, bool inBlocks = false,
              std::string* errorText = nullptr) {
  testing::TempDir dir;
  testing::WriteFile(dir / "in.xyz", bytes);
  return ReadAllAt(dir / "in.xyz", capacity, inBlocks, errorText);
}

#ifndef _WIN32
// The same through a pipe, `bytes` (at most a pipe's room) written before
// the reader opens it.
Lines ReadAllPiped(const std::string& bytes, std::size_t capacity, bool inBlocks,
                   std::string* errorText) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  EXPECT_LT(bytes.size(), 65536u);
  EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(ends[1]);
  Lines lines = ReadAllAt("/proc/self/fd/" + std::to_string(ends[0]), capacity, inBlocks,
                          errorText);
  ::close(ends[0]);
  return lines;
}
#endif

struct CutCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> lines;
  LineReader::Status last = LineReader::Status::End;
};

std::vector<CutCase> CutCases() {
  const std::string max(kMaxLineLength, 'a');
  const std::string over(kMaxLineLength + 1, 'b');
  return {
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
}

TEST(LineReader, CutsLinesAsInputsAreRead) {
  for (const CutCase& c : CutCases()) {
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

// The count ahead of reading agrees with the lines read, across the
// buffer's refills and the counter's blocks, and leaves reading as it was.
TEST(LineReader, CountsLinesAhead) {
  std::string many;
  for (int i = 0; i < 5000; ++i) many += std::string(static_cast<std::size_t>(i % 23), 'x') + "\r\n";
  const std::string cases[] = {"", "1", "1\n", "\n\n", "1\n2", "1\r", many, many + "tail"};
  for (const std::string& bytes : cases) {
    testing::TempDir dir;
    testing::WriteFile(dir / "in.xyz", bytes);
    LineReader reader(1 << 14);  // 8 blocks hold every case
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

// Past its first blocks a file is not read twice: its lines are estimated
// from those counted, which here are longer than the rest.
TEST(LineReader, LinesPastTheCountedBlocksAreEstimated) {
  std::string text;
  for (int i = 0; i < 11000; ++i) text += "1." + std::string(92, '0') + " 2 3\n";
  for (int i = 0; i < 89500; ++i) text += "1 2 3\n";  // 100,500 lines in all
  testing::TempDir dir;
  testing::WriteFile(dir / "in.xyz", text);
  int error = 0;
  LineReader small(4096);
  ASSERT_TRUE(small.Open((dir / "in.xyz").c_str(), error));
  const std::uint64_t estimate = small.ExpectedLines();
  EXPECT_GT(estimate, 10000u);
  EXPECT_LT(estimate, 100000u);
  LineReader large(1 << 20);
  ASSERT_TRUE(large.Open((dir / "in.xyz").c_str(), error));
  EXPECT_EQ(large.ExpectedLines(), 100500u);
}

// An estimate near a power of ten may miss the number of digits, which is
// what the count is for: such a file is counted to its end.
TEST(LineReader, LinesNearAPowerOfTenAreCounted) {
  std::string text;
  for (int i = 0; i < 1200; ++i) text += "540123.45 5514823.456 1012.3456\n";  // 32 bytes
  for (int i = 0; i < 8800; ++i) text += "540123.45 5514823.456 1012.345\n";   // 31 bytes
  testing::TempDir dir;
  testing::WriteFile(dir / "in.xyz", text);
  int error = 0;
  LineReader reader(4096);  // 8 blocks see only the longer lines: 9,725 estimated
  ASSERT_TRUE(reader.Open((dir / "in.xyz").c_str(), error));
  EXPECT_EQ(reader.ExpectedLines(), 10000u);
}

// ---- gzip-compressed files

using testing::Gzip;

// Lines of varied lengths and line ends, over many blocks of the reader.
std::string ManyLines() {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    text += std::string(static_cast<std::size_t>(i % 41), 'x') + std::to_string(i * 7919) +
            (i % 3 ? "\r\n" : "\n");
  }
  return text;
}

// `text` as gzip members cut at `cuts` (inside lines, as gzip does not
// care), one after the other as `cat a.gz b.gz` makes them.
std::string Members(const std::string& text, std::initializer_list<std::size_t> cuts) {
  std::string data;
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    data += Gzip(text.substr(from, cut - from));
    from = cut;
  }
  return data + Gzip(text.substr(from));
}

// Every text of the cutting rules reads the same when compressed: the
// line limit, CR LF, a last line without line end, an empty text.
TEST(LineReader, GzipTextIsCutAsThePlainText) {
  for (const CutCase& c : CutCases()) {
    for (const bool inBlocks : {false, true}) {
      const Lines got = ReadAll(Gzip(c.bytes), 4096, inBlocks);
      EXPECT_EQ(got.lines, c.lines) << c.name << (inBlocks ? ", in blocks" : "");
      EXPECT_EQ(got.last, c.last) << c.name << (inBlocks ? ", in blocks" : "");
    }
  }
}

struct GzipCase {
  std::string name;
  std::string file;
  std::vector<std::string> lines;
  LineReader::Status last = LineReader::Status::End;
  std::string problem = {};  // the error text after a ReadError
};

TEST(LineReader, GzipFiles) {
  const std::string many = ManyLines();
  const std::vector<std::string> manyLines = ReadAll(many).lines;
  ASSERT_EQ(manyLines.size(), 3000u);
  const std::string three = Members(many, {many.size() / 3 + 5, 2 * many.size() / 3 + 11});
  // A second member whose first block has the reserved block type.
  std::string badBlock = Gzip("3\n");
  badBlock[10] = static_cast<char>(badBlock[10] | 0x06);
  // A member whose check sum does not match its text.
  std::string badSum = Gzip("1\n2\n3");
  badSum[badSum.size() - 8] = static_cast<char>(badSum[badSum.size() - 8] ^ 1);
  const auto error = LineReader::Status::ReadError;
  const std::string corrupt = "compressed data is corrupt";
  const std::string truncated = "compressed data is truncated";
  const GzipCase cases[] = {
      {"members cut inside lines", three, manyLines},
      {"empty members", Gzip("") + Gzip("1\n2") + Gzip("") + Gzip("\n3") + Gzip(""),
       {"1", "2", "3"}},
      {"corrupt second member", Gzip("1\n2\n") + badBlock, {"1", "2"}, error, corrupt},
      {"wrong check sum: the last line is not taken", badSum, {"1", "2"}, error, corrupt},
      {"text after the last member", Gzip("1\n") + "2 2 2\n", {"1"}, error, corrupt},
      {"zeros after the last member", Gzip("1\n") + std::string(4, '\0'), {"1"}, error, corrupt},
      {"0x1f 0x8b and then no gzip header", "\x1f\x8bxyz 1 2\n", {}, error, corrupt},
      {"truncated last member", three.substr(0, three.size() - 4), manyLines, error, truncated},
      {"second member cut in its header", Gzip("1\n2\n") + Gzip("3\n").substr(0, 6), {"1", "2"},
       error, truncated},
      {"nothing but 0x1f 0x8b", "\x1f\x8b", {}, error, truncated},
      {"a lone 0x1f is text", "\x1f", {"\x1f"}},
  };
  for (const GzipCase& c : cases) {
    for (const bool inBlocks : {false, true}) {
      SCOPED_TRACE(c.name + (inBlocks ? ", in blocks" : ""));
      std::string problem;
      // The smallest buffer a line fits in: many refills, some of them
      // across the members' boundaries.
      const Lines got = ReadAll(c.file, 2 * kMaxLineLength + 2, inBlocks, &problem);
      EXPECT_EQ(got.lines, c.lines);
      EXPECT_EQ(got.last, c.last);
      EXPECT_EQ(problem, c.problem);
#ifndef _WIN32
      // From a pipe, whose reads may wait, nothing is decompressed ahead.
      std::string pipedProblem;
      const Lines piped = ReadAllPiped(c.file, 2 * kMaxLineLength + 2, inBlocks, &pipedProblem);
      EXPECT_EQ(piped.lines, c.lines);
      EXPECT_EQ(piped.last, c.last);
      EXPECT_EQ(pipedProblem, c.problem);
#endif
    }
  }
}

// A compressed file left half read (a stop, the most points) while the
// next block is being decompressed ahead: the next file reads whole.
TEST(LineReader, GzipFileLeftHalfReadLeavesNothingBehind) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += ManyLines();
  testing::TempDir dir;
  testing::WriteFile(dir / "a.xyz.gz", Gzip(text));
  testing::WriteFile(dir / "b.xyz.gz", Members("1 2 3\n4 5 6\n", {3}));
  LineReader reader(4096);
  int error = 0;
  char* line = nullptr;
  std::size_t length = 0;
  for (const int taken : {1, 10, 500}) {
    ASSERT_TRUE(reader.Open((dir / "a.xyz.gz").c_str(), error));
    for (int i = 0; i < taken; ++i) ASSERT_EQ(reader.Next(line, length), LineReader::Status::Line);
    ASSERT_TRUE(reader.Open((dir / "b.xyz.gz").c_str(), error));
    std::vector<std::string> lines;
    while (reader.Next(line, length) == LineReader::Status::Line) lines.emplace_back(line, length);
    EXPECT_EQ(lines, (std::vector<std::string>{"1 2 3", "4 5 6"})) << taken;
    EXPECT_EQ(reader.Next(line, length), LineReader::Status::End);
  }
}

// Progress counts the compressed bytes against the file's size; the lines
// are not known ahead. A lone 0x1f is counted as the text it is.
TEST(LineReader, GzipFileCountsItsCompressedBytes) {
  const std::string text = ManyLines();
  const std::string file = Members(text, {text.size() / 2});
  testing::TempDir dir;
  testing::WriteFile(dir / "in.xyz.gz", file);
  testing::WriteFile(dir / "lone.xyz", "\x1f");
  LineReader reader(4096);
  int error = 0;
  ASSERT_TRUE(reader.Open((dir / "lone.xyz").c_str(), error));
  EXPECT_EQ(reader.ExpectedLines(), 1u);
  ASSERT_TRUE(reader.Open((dir / "in.xyz.gz").c_str(), error));
  EXPECT_EQ(reader.ExpectedLines(), 0u);
  EXPECT_EQ(reader.fileSize(), file.size());
  char* line = nullptr;
  std::size_t length = 0;
  std::uint64_t lines = 0;
  while (reader.Next(line, length) == LineReader::Status::Line) {
    ++lines;
    EXPECT_LE(reader.bytesRead(), reader.fileSize());
  }
  EXPECT_EQ(lines, 3000u);
  EXPECT_EQ(reader.bytesRead(), file.size());
  EXPECT_FALSE(reader.shrank());
}

// Every compressed byte is counted, also those of a last read that brings
// nothing but the end of a member (its check sum and length), whatever
// size the file has against the reader's blocks: a count short of the
// file's size would report the input as shrunk.
TEST(LineReader, GzipFileOfAnySizeIsCountedWhole) {
  testing::TempDir dir;
  std::string text;
  std::uint32_t seed = 12345;
  for (int line = 0; text.size() < 9000; ++line) {
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245u + 12345u;
      text += std::to_string(seed % 1000003) + (k < 2 ? " " : "\n");
    }
  }
  int shortCounts = 0;
  for (std::size_t size = 7000; size < text.size(); size += 7) {
    const std::string file = Gzip(text.substr(0, text.rfind('\n', size) + 1));
    testing::WriteFile(dir / "in.xyz.gz", file);
    LineReader reader(4096);
    int error = 0;
    ASSERT_TRUE(reader.Open((dir / "in.xyz.gz").c_str(), error));
    char* line = nullptr;
    std::size_t length = 0;
    LineReader::Status status;
    while ((status = reader.Next(line, length)) == LineReader::Status::Line) {
    }
    ASSERT_EQ(status, LineReader::Status::End) << size;
    if (reader.bytesRead() != file.size() || reader.shrank()) ++shortCounts;
  }
  EXPECT_EQ(shortCounts, 0);
}

// From a pipe, the first read may bring a lone 0x1f: the byte after it
// tells gzip data from text.
#ifndef _WIN32  // a POSIX pipe named under /proc/self/fd
TEST(LineReader, PipeWhoseFirstReadBringsOneByte) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {Gzip("1 2 3\n"), {"1 2 3"}},
      {"\x1f 2 3\n", {"\x1f 2 3"}},
  };
  for (const auto& [bytes, lines] : cases) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The rest follows once the reader has taken the first byte.
    std::thread writer([&bytes, ends] {
      EXPECT_EQ(::write(ends[1], bytes.data(), 1), 1);
      for (int waiting = 1; waiting > 0;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (::ioctl(ends[0], FIONREAD, &waiting) != 0) break;
      }
      const auto rest = static_cast<ssize_t>(bytes.size() - 1);
      EXPECT_EQ(::write(ends[1], bytes.data() + 1, bytes.size() - 1), rest);
      ::close(ends[1]);
    });
    const Lines got = ReadAllAt("/proc/self/fd/" + std::to_string(ends[0]), 4096, false);
    writer.join();
    ::close(ends[0]);
    EXPECT_EQ(got.lines, lines);
    EXPECT_EQ(got.last, LineReader::Status::End);
  }
}
#endif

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
  ASSERT_TRUE(reader.Open(dir.path().string().c_str(), error));
  char* line = nullptr;
  std::size_t length = 0;
  EXPECT_EQ(reader.Next(line, length), LineReader::Status::ReadError);
  EXPECT_NE(reader.error(), 0);
}

}  // namespace
}  // namespace quarnel
