// The minimum search of a normalising run: the smallest x and y over every
// line. Only x and y are read per line; z, which the run leaves in PointZ
// for the lines after the search, is read once, from the last line that
// has one.
//
// The lines come in blocks (all the lines a read brought in). A block of
// some size is cut in two: the second core searches the second half while
// the caller's thread searches the first, and the two results are joined
// in line order, which gives the minima and point values of one loop over
// the lines in turn.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <thread>

#include "batch_worker.h"
#include "point_line.h"

namespace quarnel {

// One line as the line reader hands it over: `length` characters and a NUL
// after them; like every reader of lines, the search ends it at its first
// NUL.
struct SearchLine {
  const char* text;
  std::size_t length;
};

class MinimumSearch {
 public:
  // Starts from the point values as they are now; lowers minX and minY.
  MinimumSearch(double& minX, double& minY,
                bool useWorker = std::thread::hardware_concurrency() > 1);

  // The next lines, in order. They need to stay as they are only until Add
  // returns.
  void Add(std::span<const SearchLine> lines);

  // Leaves PointZ as ParsePointLine of every line in turn would have.
  void Finish();

 private:
  // What a run of lines yields, to be joined with what came before it.
  struct Part {
    double minX;              // the first smallest x, +INF when none is smaller
    double minY;              // the first smallest of the y values the lines set
    bool carriesY = false;    // a line without y comes before the first y
    bool anyLine = false;
    bool anyY = false;
    double lastX = 0.0;
    double lastY = 0.0;
    const char* z = nullptr;  // the z field of the last line that has one
    const char* zEnd = nullptr;
  };
  struct Half {
    std::span<const SearchLine> lines;
  };

  static Part Search(std::span<const SearchLine> lines) noexcept;
  void Join(const Part& part);

  double& minX_;
  double& minY_;
  std::string lastZ_;  // the z field of the last line that has one, to its end
  bool haveZ_ = false;
  Part workerPart_;  // written by the worker, read after Drain
  BatchWorker<Half> worker_;  // last: its thread uses the members above
};

}  // namespace quarnel
