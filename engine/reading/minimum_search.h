// The minimum search of a normalising run: the smallest x and y over the
// points. Under the default field rules those are the lines that are
// points; under the literal rules every line is, and only x and y are read
// per line: z, which the run keeps in its point values for the lines after
// the search, is read once, from the last line that has one.
//
// The lines come one at a time or in blocks (all the whole lines a read
// brought in). A large block is cut in two at a line end: the second core
// cuts and searches the second part while the caller's thread does the
// first, and the two results are joined in line order, which gives the
// minima and point values of one loop over the lines in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <thread>

#include "batch_worker.h"
#include "point_fields.h"
#include "point_line.h"

namespace quarnel {

class MinimumSearch {
 public:
  // Lowers minX and minY. Under the literal rules, starts from `point` as it
  // is now and leaves it as the lines left it.
  MinimumSearch(double& minX, double& minY, FieldRules rules, PointValues& point,
                bool useWorker = std::thread::hardware_concurrency() > 1);

  // The next line: `length` characters and a NUL after them; like every
  // reader of lines, the search ends it at its first NUL.
  // Returns 1 when it is a point, else 0.
  std::uint64_t Add(const char* line, std::size_t length);

  // The next lines, as one block of whole lines that ends with a line end,
  // as LineReader::TakeBuffered gives it; cut here by CutLine, so the block
  // is written to. Takes `maxPoints` points at the most and stops before a
  // line that is too long. The block need not stay once this returns.
  struct Taken {
    std::uint64_t points;
    bool tooLong;  // a line too long ended the block
  };
  Taken Add(std::span<char> block, std::uint64_t maxPoints);

  // Counts lines with values beyond the float range as points, as an
  // output of doubles does.
  void TakeBeyondFloat() noexcept { beyondFloatIsPoint_ = true; }

  // Leaves the point values as ParsePointLine of every line in turn would
  // have (literal rules).
  void Finish();

 private:
  // What a run of lines yields, to be joined with what came before it.
  struct Part {
    double minX;              // the first smallest x, +INF when none is smaller
    double minY;              // the first smallest of the y values the lines set
    bool carriesY = false;    // a line without y comes before the first y
    bool anyY = false;
    double lastX = 0.0;
    double lastY = 0.0;
    const char* z = nullptr;  // the z field of the last line that has one
    const char* zEnd = nullptr;
    std::uint64_t points = 0;
    bool tooLong = false;
    bool beyondFloatIsPoint = false;  // an output of doubles takes such lines
  };
  struct Half {
    char* begin = nullptr;
    char* end = nullptr;
    std::uint64_t maxPoints = 0;
  };

  Part NewPart() const noexcept;
  template <FieldRules kRules>
  static void Take(Part& part, const char* line, std::size_t length) noexcept;
  template <FieldRules kRules>
  static Part SearchBy(Part part, char* begin, char* end, std::uint64_t maxPoints) noexcept;
  Part Search(char* begin, char* end, std::uint64_t maxPoints) const noexcept;
  void Join(const Part& part);

  double& minX_;
  double& minY_;
  FieldRules rules_;
  bool beyondFloatIsPoint_ = false;
  PointValues& point_;
  std::string lastZ_;  // the z field of the last line that has one, to its end
  bool haveZ_ = false;
  Part workerPart_;  // written by the worker, read after Drain
  BatchWorker<Half> worker_;  // last: its thread uses the members above
};

}  // namespace quarnel
