// The minimum search of a normalising run: the smallest x and y over every
// line. Only x and y are read per line; z, which the run leaves in PointZ
// for the lines after the search, is read once, from the last line that
// has one. (Handing the lines to the second core measured slower on two
// cores than reading x and y right here: bench/README.md.)
#pragma once

#include <cstddef>
#include <string>

#include "point_line.h"

namespace quarnel {

class MinimumSearch {
 public:
  // Starts from the point values as they are now; lowers minX and minY.
  MinimumSearch(double& minX, double& minY) noexcept : minX_(minX), minY_(minY) {}

  // One line as the line reader hands it over: `length` characters and a
  // NUL after them; like every reader of lines, it ends at its first NUL.
  void Add(const char* line, std::size_t length) {
    const PointFields f = ReadPointXY(line);
    PointX = f.x;
    if (f.hasY) PointY = f.y;
    if (f.z != nullptr) {
      lastZ_.assign(f.z, line + length);
      haveZ_ = true;
    }
    // As the run compares: a line without y compares the y kept from before.
    if (PointX < minX_) minX_ = PointX;
    if (PointY < minY_) minY_ = PointY;
  }

  // Leaves PointZ as ParsePointLine of every line in turn would have.
  void Finish();

 private:
  double& minX_;
  double& minY_;
  std::string lastZ_;  // the z field of the last line that has one, to its end
  bool haveZ_ = false;
};

}  // namespace quarnel
