// The minimum search of a normalising run: the smallest x and y over every
// line, with the lines parsed on a second thread while the caller reads the
// next ones.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

#include "batch_worker.h"

namespace quarnel {

class MinimumSearch {
 public:
  // Starts from the point values as they are now; lowers minX and minY.
  MinimumSearch(double& minX, double& minY,
                bool useWorker = std::thread::hardware_concurrency() > 1);

  // One line as the line reader hands it over (`length` characters and a
  // NUL); like every reader of lines, it ends at its first NUL.
  void Add(const char* line, std::size_t length) {
    if (const void* nul = std::memchr(line, '\0', length)) {
      length = static_cast<std::size_t>(static_cast<const char*>(nul) - line);
    }
    Batch& batch = worker_.Filling();
    if (batch.size() + length + 1 > kBatchBytes) {
      worker_.Hand();
      Add(line, length);
      return;
    }
    batch.append(line, length + 1);  // with its NUL
  }

  // Waits for every line added, then leaves MinX, MinY and the point values
  // as ParsePointLine of every line in turn with the plain comparisons
  // would have left them.
  void Finish();

 private:
  using Batch = std::string;  // lines, each ending in its NUL
  static constexpr std::size_t kBatchBytes = 64 * 1024;

  void Search(Batch& batch) noexcept;  // on the worker

  double& minX_;
  double& minY_;
  // The worker's copies of the point values, written back by Finish.
  double x_;
  double y_;
  double z_;
  BatchWorker<Batch> worker_;
};

}  // namespace quarnel
