#include "minimum_search.h"

#include <cstring>
#include <limits>

#include "file_io.h"
#include "read_number.h"

namespace quarnel {
namespace {

// Below this many bytes a block is searched in one piece: handing part of
// it over would cost more than it saves.
constexpr std::size_t kSmallestSplit = 16 * 1024;

}  // namespace

MinimumSearch::MinimumSearch(double& minX, double& minY, FieldRules rules, PointValues& point,
                             bool useWorker)
    : minX_(minX),
      minY_(minY),
      rules_(rules),
      point_(point),
      worker_([this](Half& half) { workerPart_ = Search(half.begin, half.end, half.maxPoints); },
              useWorker) {}

MinimumSearch::Part MinimumSearch::NewPart() const noexcept {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  Part part{kNone, kNone};
  part.beyondFloatIsPoint = beyondFloatIsPoint_;
  return part;
}

template <FieldRules kRules>
void MinimumSearch::Take(Part& part, const char* line, std::size_t length) noexcept {
  if constexpr (kRules == FieldRules::Default) {
    const PointRead point = ReadPointXYFields(line, length);
    if (!IsPoint(point.verdict) &&
        !(part.beyondFloatIsPoint && point.verdict == LineVerdict::BeyondFloat)) {
      return;
    }
    // Points are finite: no NaN to pass over here.
    if (point.x < part.minX) part.minX = point.x;
    if (point.y < part.minY) part.minY = point.y;
    ++part.points;
    return;
  }
  const LiteralXY f = ReadPointXY(line);
  // A strict "less": an equal value, such as a zero of the other sign,
  // leaves the first one; a NaN never lowers.
  if (f.x < part.minX) part.minX = f.x;
  if (f.hasY) {
    if (f.y < part.minY) part.minY = f.y;
    part.lastY = f.y;
    part.anyY = true;
  } else if (!part.anyY) {
    part.carriesY = true;
  }
  part.lastX = f.x;
  if (f.z != nullptr) {
    part.z = f.z;
    part.zEnd = line + length;
  }
  ++part.points;
}

template <FieldRules kRules>
MinimumSearch::Part MinimumSearch::SearchBy(Part part, char* begin, char* end,
                                            std::uint64_t maxPoints) noexcept {
  for (char* p = begin; p < end && part.points < maxPoints;) {
    // The block ends with a line end: there is one.
    char* const lf = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const std::ptrdiff_t length = io::CutLine(p, lf);
    if (length < 0) {
      part.tooLong = true;
      break;
    }
    Take<kRules>(part, p, static_cast<std::size_t>(length));
    p = lf + 1;
  }
  return part;
}

MinimumSearch::Part MinimumSearch::Search(char* begin, char* end,
                                          std::uint64_t maxPoints) const noexcept {
  return rules_ == FieldRules::Default
             ? SearchBy<FieldRules::Default>(NewPart(), begin, end, maxPoints)
             : SearchBy<FieldRules::Literal>(NewPart(), begin, end, maxPoints);
}

// As the loop over the lines in turn compares: every x; the y a line sets;
// and, for lines without y, the y kept from before, which is the point's y
// before this part (every later one was compared when it was set). Minima
// of a part come after those before it, so that of equal values the
// earlier one stays.
void MinimumSearch::Join(const Part& part) {
  if (part.points == 0) return;
  if (part.carriesY && point_.y < minY_) minY_ = point_.y;
  if (part.minX < minX_) minX_ = part.minX;
  if (part.minY < minY_) minY_ = part.minY;
  if (rules_ == FieldRules::Default) return;
  point_.x = part.lastX;
  if (part.anyY) point_.y = part.lastY;
  if (part.z != nullptr) {
    // The lines are gone once Add returns: the text is kept.
    lastZ_.assign(part.z, part.zEnd);
    haveZ_ = true;
  }
}

std::uint64_t MinimumSearch::Add(const char* line, std::size_t length) {
  Part part = NewPart();
  if (rules_ == FieldRules::Default) {
    Take<FieldRules::Default>(part, line, length);
  } else {
    Take<FieldRules::Literal>(part, line, length);
  }
  Join(part);
  return part.points;
}

MinimumSearch::Taken MinimumSearch::Add(std::span<char> block, std::uint64_t maxPoints) {
  char* const begin = block.data();
  char* const end = begin + block.size();
  // The second part starts after the first line end from the middle on. A
  // block that might hold more lines than are left is not cut: where the
  // second part would start counting is not known. (Every point is a line.)
  char* second = end;
  if (block.size() >= kSmallestSplit && block.size() <= maxPoints) {
    char* const middle = begin + block.size() / 2;
    second = static_cast<char*>(std::memchr(middle, '\n', static_cast<std::size_t>(end - middle))) + 1;
  }
  if (second == end) {
    const Part part = Search(begin, end, maxPoints);
    Join(part);
    return {part.points, part.tooLong};
  }
  worker_.Filling() = {second, end, maxPoints};
  worker_.Hand();
  const Part first = Search(begin, second, maxPoints);
  worker_.Drain();
  Join(first);
  // Nothing after a line that is too long counts.
  if (first.tooLong) return {first.points, true};
  Join(workerPart_);
  return {first.points + workerPart_.points, workerPart_.tooLong};
}

void MinimumSearch::Finish() {
  // ReadNumber stops at the first NUL, where the line itself ended.
  if (haveZ_) point_.z = ReadNumber(lastZ_.c_str());
}

}  // namespace quarnel
