// A one-line progress display on a terminal:
// "file k of m: NAME, NN %", k counted in the order the files were named,
// and "minimum search, file k of m: NAME, NN %" while the minima are sought.
#pragma once

#include <chrono>
#include <cstdio>
#include <span>
#include <string>

#include "convert_files.h"

namespace quarnel::cli {

// The text of the line for one report of the run.
std::string ProgressText(const ReadProgress& progress, std::span<const std::string> paths);

class ProgressLine {
 public:
  // Draws nothing unless `stream` is a terminal, and nothing during the
  // first moment of a run, so quick runs stay silent.
  ProgressLine(std::FILE* stream, std::span<const std::string> paths);
  ~ProgressLine() { Clear(); }

  void Update(const ReadProgress& progress);
  // Removes the line so that other output starts on a clean line.
  void Clear();

 private:
  std::FILE* stream_;
  bool enabled_;
  std::span<const std::string> paths_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace quarnel::cli
