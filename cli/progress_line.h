// A one-line progress display on a terminal: "file k of m, NN %".
#pragma once

#include <chrono>
#include <cstdio>

#include "convert_files.h"

namespace quarnel::cli {

class ProgressLine {
 public:
  // Draws nothing unless `stream` is a terminal, and nothing during the
  // first moment of a run, so quick runs stay silent.
  ProgressLine(std::FILE* stream, std::size_t fileCount);
  ~ProgressLine() { Clear(); }

  void Update(const ReadProgress& progress);
  void FileDone() { ++done_; }
  // Removes the line so that other output starts on a clean line.
  void Clear();

 private:
  std::FILE* stream_;
  bool enabled_;
  std::size_t fileCount_;
  std::size_t done_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace quarnel::cli
