#include "minimum_search.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "point_line.h"

namespace quarnel {
namespace {

struct State {
  double minX, minY, x, y, z;
};

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

void ExpectSame(const State& a, const State& b) {
  EXPECT_EQ(Bits(a.minX), Bits(b.minX));
  EXPECT_EQ(Bits(a.minY), Bits(b.minY));
  EXPECT_EQ(Bits(a.x), Bits(b.x));
  EXPECT_EQ(Bits(a.y), Bits(b.y));
  EXPECT_EQ(Bits(a.z), Bits(b.z));
}

// The search as one loop on one thread: each line parsed in turn, then the
// two plain comparisons.
State Sequential(const std::vector<std::string>& lines, State start, FieldRules rules) {
  PointValues point{start.x, start.y, start.z};
  for (const std::string& line : lines) {
    if (rules == FieldRules::Default) {
      const PointRead read = ReadPointFields(line.c_str(), std::strlen(line.c_str()));
      if (!IsPoint(read.verdict)) continue;
      if (read.x < start.minX) start.minX = read.x;
      if (read.y < start.minY) start.minY = read.y;
      continue;
    }
    ParsePointLine(line.c_str(), point);
    if (point.x < start.minX) start.minX = point.x;
    if (point.y < start.minY) start.minY = point.y;
  }
  return {start.minX, start.minY, point.x, point.y, point.z};
}

// The lines handed over one by one (block 1) or in blocks of `block`
// lines, each block a buffer of its own, lines ended by LF or CR LF, that is
// overwritten once Add returns, as the reader's buffer is.
State Searched(const std::vector<std::string>& lines, State start, FieldRules rules,
               std::size_t block, bool useWorker) {
  PointValues point{start.x, start.y, start.z};
  {
    MinimumSearch search(start.minX, start.minY, rules, point, useWorker);
    for (std::size_t first = 0; first < lines.size(); first += block) {
      const std::size_t last = std::min(lines.size(), first + block);
      std::string buffer;
      for (std::size_t i = first; i < last; ++i) buffer += lines[i] + (i % 2 ? "\r\n" : "\n");
      if (block == 1) {
        buffer = lines[first];
        search.Add(buffer.c_str(), buffer.size());
      } else {
        const auto taken = search.Add(buffer, 1u << 30);
        if (rules == FieldRules::Literal) {
          EXPECT_EQ(taken.points, last - first);
        }
        EXPECT_FALSE(taken.tooLong);
      }
      std::fill(buffer.begin(), buffer.end(), '7');
    }
    search.Finish();
  }
  return {start.minX, start.minY, point.x, point.y, point.z};
}

// In one block and in blocks small and large enough to be cut in two, with
// and without the second thread.
void ExpectAsSequential(const std::vector<std::string>& lines, State start,
                        FieldRules rules = FieldRules::Literal) {
  const State expected = Sequential(lines, start, rules);
  for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{3000},
                                  std::size_t{7001}, std::max<std::size_t>(lines.size(), 1)}) {
    for (const bool useWorker : {false, true}) {
      SCOPED_TRACE("blocks of " + std::to_string(block) + (useWorker ? ", worker" : ""));
      ExpectSame(Searched(lines, start, rules, block, useWorker), expected);
    }
  }
}

TEST(MinimumSearch, AsTheSequentialLoop) {
  const State fresh{DBL_MAX, DBL_MAX, 0.0, 0.0, 0.0};
  // A first line without y compares the y kept from before the search.
  ExpectAsSequential({"5", "7 9 1"}, {DBL_MAX, DBL_MAX, 1.0, -3.0, 2.0});
  // The sign of the first of equal zeros stays; NaN never lowers; -INF does.
  ExpectAsSequential({"0 -0", "-0 0", "+NAN +NAN", "3 -INF 4"}, fresh);
  // The z of the last line that has one, also when later lines have none.
  ExpectAsSequential({"1 2 3", "4 5 6", "7 8", "9"}, fresh);
  // A line ends at its first NUL, whatever follows it.
  ExpectAsSequential({std::string("1 2\0 -50 -60", 12), "3 4"}, fresh);
  ExpectAsSequential({}, {DBL_MAX, DBL_MAX, 1.0, 2.0, 3.0});
}

// Under the default rules only points count: a header, NaN nodata, an
// empty line and a value beyond the float range leave the minima alone.
TEST(MinimumSearch, DefaultRulesTakeOnlyPoints) {
  const State fresh{DBL_MAX, DBL_MAX, 0.0, 0.0, 0.0};
  const std::vector<std::string> lines = {"X Y Z", "5\t7\t1", "-9 -9 NaN", "", "-4e38 -1 0",
                                          "  6   -0.5   2  ", "1,,2"};
  ExpectAsSequential(lines, fresh, FieldRules::Default);
  const State got = Searched(lines, fresh, FieldRules::Default, lines.size(), false);
  EXPECT_EQ(got.minX, 5.0);
  EXPECT_EQ(got.minY, -0.5);
}

TEST(MinimumSearch, ManyLinesInOrder) {
  // Many lines with values from a small set, so that equal values of both
  // signs of zero, missing fields and NaN meet in every order.
  std::mt19937_64 rng(7);
  const char* values[] = {"0", "-0", "+NAN", "-INF", "+INF", "1e-320", "-1e308", "12.5", ""};
  const char* separators[] = {" ", ",", ";", "\t"};
  std::vector<std::string> lines;
  for (int i = 0; i < 60000; ++i) {
    std::string line = values[rng() % std::size(values)];
    for (int f = static_cast<int>(rng() % 4); f > 0; --f) {
      line += separators[rng() % std::size(separators)];
      line += values[rng() % std::size(values)];
    }
    lines.push_back(line);
  }
  ExpectAsSequential(lines, {DBL_MAX, DBL_MAX, -0.0, 5.0, 6.0});
  ExpectAsSequential(lines, {DBL_MAX, DBL_MAX, 0.0, 0.0, 0.0}, FieldRules::Default);
}

// A block ends where a line is too long, in either part of a cut block,
// or where the lines allowed run out; what comes after is not taken.
TEST(MinimumSearch, BlockStopsAtALineTooLongAndAtTheLimit) {
  const State fresh{DBL_MAX, DBL_MAX, 0.0, 0.0, 0.0};
  std::vector<std::string> lines;
  for (int i = 0; i < 4000; ++i) lines.push_back(std::to_string(4000 - i) + " " + std::to_string(i));
  struct Case {
    std::size_t tooLongAt;  // lines.size() for none
    std::uint64_t maxLines;
  };
  for (const Case c : {Case{100, 1u << 30}, Case{3500, 1u << 30}, Case{4000, 1234}}) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      text += (i == c.tooLongAt ? std::string(1024, '5') : lines[i]) + "\n";
    }
    const std::size_t expected = std::min<std::size_t>(c.tooLongAt, c.maxLines);
    const State want = Sequential(
        {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(expected)}, fresh,
        FieldRules::Literal);
    for (const bool useWorker : {false, true}) {
      State got = fresh;
      PointValues point;
      MinimumSearch search(got.minX, got.minY, FieldRules::Literal, point, useWorker);
      std::string block = text;  // cut in place
      const auto taken = search.Add(block, c.maxLines);
      search.Finish();
      EXPECT_EQ(taken.points, expected);
      EXPECT_EQ(taken.tooLong, c.tooLongAt < lines.size());
      ExpectSame({got.minX, got.minY, point.x, point.y, point.z}, want);
    }
  }
}

}  // namespace
}  // namespace quarnel
