#include "minimum_search.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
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

State Searched(const std::vector<std::string>& lines, State start) {
  PointX = start.x;
  PointY = start.y;
  PointZ = start.z;
  {
    MinimumSearch search(start.minX, start.minY);
    for (const std::string& line : lines) search.Add(line.data(), line.size());
    search.Finish();
  }
  return {start.minX, start.minY, PointX, PointY, PointZ};
}

void ExpectAsSequential(const std::vector<std::string>& lines, State start) {
  const State expected = Sequential(lines, start);
  ExpectSame(Searched(lines, start), expected);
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
