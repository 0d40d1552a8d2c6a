// What the run asks of an output of one format: made for a path before
// the input is read, fed the points, judged, then finished and placed, or
// abandoned without a trace. Each failure is told through the report the
// output was made with, in words that name the path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "point_source.h"
#include "text_dialect.h"

namespace quarnel {

class PointOutput : public PointSink {
 public:
  using Report = std::function<void(const std::string& message)>;

  // In a normalising run x and y are written less the minima. `named`: the
  // search found a point, so the minima are values a reader can add back,
  // and the output names them.
  virtual void SetShift(bool normalize, double minX, double minY, bool named) noexcept = 0;

  // Makes what the output for `path` is written into. False, with the
  // failure told, when there can be none.
  virtual bool Begin(const std::string& path) = 0;

  // The points the input is expected to give (0: unknown); a guess.
  virtual void ReserveHead(std::uint32_t expectedPoints) = 0;

  // The arrays each point carries besides its z. False, with the failure
  // told, when they cannot be staged.
  virtual bool StageArrays(const std::vector<CarriedArray>& arrays) = 0;

  // Returns once every point taken is written or staged.
  virtual void Drain() = 0;

  // Completes the output of `pointCount` points. False, with the failure
  // told, when it cannot be whole.
  virtual bool Finish(std::uint32_t pointCount) = 0;

  // Puts the finished output at its path (replacing what stands there
  // only with `replace`); 0, the errno of the failure, or
  // files::PlacedWithoutSync(errno) where it is in place but its folder
  // could not be synced (file_policy.h).
  virtual int Place(bool replace) noexcept = 0;

  // Drops whatever the output made: nothing of it stays.
  virtual void Abandon() noexcept = 0;
};

}  // namespace quarnel
