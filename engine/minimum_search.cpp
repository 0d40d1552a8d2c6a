#include "minimum_search.h"

#include <limits>

#include "read_number.h"

namespace quarnel {
namespace {

// Below this many lines a block is searched in one piece: handing half of
// it over would cost more than it saves.
constexpr std::size_t kSmallestSplit = 512;

}  // namespace

MinimumSearch::MinimumSearch(double& minX, double& minY, bool useWorker)
    : minX_(minX),
      minY_(minY),
      worker_([this](Half& half) { workerPart_ = Search(half.lines); }, useWorker) {}

MinimumSearch::Part MinimumSearch::Search(std::span<const SearchLine> lines) noexcept {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  Part part{kNone, kNone};
  for (const SearchLine& line : lines) {
    const PointFields f = ReadPointXY(line.text);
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
      part.zEnd = line.text + line.length;
    }
  }
  part.anyLine = !lines.empty();
  return part;
}

// As the loop over the lines in turn compares: every x; the y a line sets;
// and, for lines without y, the y kept from before, which is the point's y
// before this part (every later one was compared when it was set). Minima
// of a part come after those before it, so that of equal values the
// earlier one stays.
void MinimumSearch::Join(const Part& part) {
  if (!part.anyLine) return;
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

void MinimumSearch::Add(std::span<const SearchLine> lines) {
  if (lines.size() < kSmallestSplit) {
    Join(Search(lines));
    return;
  }
  const std::size_t half = lines.size() / 2;
  worker_.Filling().lines = lines.subspan(half);
  worker_.Hand();
  const Part first = Search(lines.first(half));
  worker_.Drain();
  Join(first);
  Join(workerPart_);
}

void MinimumSearch::Finish() {
  // ReadNumber stops at the first NUL, where the line itself ended.
  if (haveZ_) PointZ = ReadNumber(lastZ_.c_str());
}

}  // namespace quarnel
