#include "minimum_search.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <algorithm>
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
State Sequential(const std::vector<std::string>& lines, State start) {
  PointX = start.x;
  PointY = start.y;
  PointZ = start.z;
  for (const std::string& line : lines) {
    ParsePointLine(line.c_str());
    if (PointX < start.minX) start.minX = PointX;
    if (PointY < start.minY) start.minY = PointY;
  }
  return {start.minX, start.minY, PointX, PointY, PointZ};
}

// The lines handed over in blocks of `block` lines (the last one shorter),
// each copied into a buffer of its own that is overwritten once Add returns,
// as the reader's buffer is.
State Searched(const std::vector<std::string>& lines, State start, std::size_t block,
               bool useWorker) {
  PointX = start.x;
  PointY = start.y;
  PointZ = start.z;
  {
    MinimumSearch search(start.minX, start.minY, useWorker);
    for (std::size_t first = 0; first < lines.size(); first += block) {
      std::string buffer;
      std::vector<std::size_t> offsets;
      for (std::size_t i = first; i < std::min(lines.size(), first + block); ++i) {
        offsets.push_back(buffer.size());
        buffer += lines[i];
        buffer += '\0';
      }
      std::vector<SearchLine> spans;
      for (std::size_t k = 0; k < offsets.size(); ++k) {
        spans.push_back({buffer.data() + offsets[k], lines[first + k].size()});
      }
      search.Add(spans);
      std::fill(buffer.begin(), buffer.end(), '7');
    }
    search.Finish();
  }
  return {start.minX, start.minY, PointX, PointY, PointZ};
}

// In one block and in blocks small and large enough to be cut in two, with
// and without the second thread.
void ExpectAsSequential(const std::vector<std::string>& lines, State start) {
  const State expected = Sequential(lines, start);
  for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{600},
                                  std::size_t{1025}, std::max<std::size_t>(lines.size(), 1)}) {
    for (const bool useWorker : {false, true}) {
      SCOPED_TRACE("blocks of " + std::to_string(block) + (useWorker ? ", worker" : ""));
      ExpectSame(Searched(lines, start, block, useWorker), expected);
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
}

}  // namespace
}  // namespace quarnel
