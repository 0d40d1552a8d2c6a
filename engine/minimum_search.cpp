#include "minimum_search.h"

#include <cstring>

#include "point_line.h"
#include "read_number.h"

namespace quarnel {

MinimumSearch::MinimumSearch(double& minX, double& minY, bool useWorker)
    : minX_(minX),
      minY_(minY),
      x_(PointX),
      y_(PointY),
      z_(PointZ),
      worker_([this](Batch& batch) { Search(batch); }, useWorker) {
  worker_.Filling().reserve(kBatchBytes);
}

void MinimumSearch::Search(Batch& batch) noexcept {
  // Only the last z of the batch matters: its field is read once at the end.
  const char* lastZ = nullptr;
  for (const char* line = batch.data(); line < batch.data() + batch.size();) {
    const PointFields f = ReadPointXY(line);
    x_ = f.x;
    if (f.hasY) y_ = f.y;
    if (f.z != nullptr) lastZ = f.z;
    // As the run compares: a line without y compares the y kept from before.
    if (x_ < minX_) minX_ = x_;
    if (y_ < minY_) minY_ = y_;
    line += std::strlen(line) + 1;
  }
  if (lastZ != nullptr) z_ = ReadNumber(lastZ);
  batch.clear();
}

void MinimumSearch::Finish() {
  if (!worker_.Filling().empty()) worker_.Hand();
  worker_.Drain();
  PointX = x_;
  PointY = y_;
  PointZ = z_;
}

}  // namespace quarnel
