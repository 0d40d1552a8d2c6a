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

MinimumSearch::MinimumSearch(double& minX, double& minY, bool useWorker)
    : minX_(minX),
      minY_(minY),
      worker_([this](Half& half) { workerPart_ = Search(half.begin, half.end, half.maxLines); },
              useWorker) {}

MinimumSearch::Part MinimumSearch::NewPart() noexcept {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  return {kNone, kNone};
}

void MinimumSearch::Take(Part& part, const char* line, std::size_t length) noexcept {
  const PointFields f = ReadPointXY(line);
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
  ++part.lines;
}

MinimumSearch::Part MinimumSearch::Search(char* begin, char* end,
                                          std::uint64_t maxLines) noexcept {
  Part part = NewPart();
  for (char* p = begin; p < end && part.lines < maxLines;) {
    // The block ends with a line end: there is one.
    char* const lf = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const std::ptrdiff_t length = io::CutLine(p, lf);
    if (length < 0) {
      part.tooLong = true;
      break;
    }
    Take(part, p, static_cast<std::size_t>(length));
    p = lf + 1;
  }
  return part;
}

// As the loop over the lines in turn compares: every x; the y a line sets;
// and, for lines without y, the y kept from before, which is the point's y
// before this part (every later one was compared when it was set). Minima
// of a part come after those before it, so that of equal values the
// earlier one stays.
void MinimumSearch::Join(const Part& part) {
  if (part.lines == 0) return;
  if (part.carriesY && PointY < minY_) minY_ = PointY;
  if (part.minX < minX_) minX_ = part.minX;
  if (part.minY < minY_) minY_ = part.minY;
  PointX = part.lastX;
  if (part.anyY) PointY = part.lastY;
  if (part.z != nullptr) {
    // The lines are gone once Add returns: the text is kept.
    lastZ_.assign(part.z, part.zEnd);
    haveZ_ = true;
  }
}

void MinimumSearch::Add(const char* line, std::size_t length) {
  Part part = NewPart();
  Take(part, line, length);
  Join(part);
}

MinimumSearch::Taken MinimumSearch::Add(std::span<char> block, std::uint64_t maxLines) {
  char* const begin = block.data();
  char* const end = begin + block.size();
  // The second part starts after the first line end from the middle on. A
  // block that might hold more lines than are left is not cut: where the
  // second part would start counting is not known.
  char* second = end;
  if (block.size() >= kSmallestSplit && block.size() <= maxLines) {
    char* const middle = begin + block.size() / 2;
    second = static_cast<char*>(std::memchr(middle, '\n', static_cast<std::size_t>(end - middle))) + 1;
  }
  if (second == end) {
    const Part part = Search(begin, end, maxLines);
    Join(part);
    return {part.lines, part.tooLong};
  }
  worker_.Filling() = {second, end, maxLines};
  worker_.Hand();
  const Part first = Search(begin, second, maxLines);
  worker_.Drain();
  Join(first);
  // Nothing after a line that is too long counts.
  if (first.tooLong) return {first.lines, true};
  Join(workerPart_);
  return {first.lines + workerPart_.lines, workerPart_.tooLong};
}

void MinimumSearch::Finish() {
  // ReadNumber stops at the first NUL, where the line itself ended.
  if (haveZ_) PointZ = ReadNumber(lastZ_.c_str());
}

}  // namespace quarnel
