// The warnings of a run on stderr, each file's right after it is converted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "input_warnings.h"

namespace quarnel::cli {

// "quarnel-convert: PATH: warning: line N ..."
std::string WarningLine(const InputWarning& warning);

class WarningReport {
 public:
  // With `quiet` nothing is printed; the warnings are still counted.
  WarningReport(std::FILE* stream, bool quiet) : stream_(stream), quiet_(quiet) {}

  // Where the run puts its warnings (ConvertOptions::warnings).
  std::vector<InputWarning>* sink() { return &warnings_; }

  // Prints the warnings the run added since the last call: those of the
  // path just converted.
  void FileDone();

  // Whether a warning other than advice about the output's numbers came.
  [[nodiscard]] bool anyWarning() const {
    return std::ranges::any_of(warnings_, [](const InputWarning& w) { return !IsAdvice(w.kind); });
  }

 private:
  std::FILE* stream_;
  bool quiet_;
  std::vector<InputWarning> warnings_;
  std::size_t printed_ = 0;
};

}  // namespace quarnel::cli
