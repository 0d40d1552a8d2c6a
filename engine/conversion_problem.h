// What a conversion run reports of a path that did not convert cleanly.
// Apart from convert_files.h so that what shows a problem needs nothing of
// the run that found it.
#pragma once

#include <cstdint>
#include <string>

namespace quarnel {

// A path that did not convert cleanly, with one plain message (several
// problems of one path are joined by "; ").
struct ConversionProblem {
  std::int32_t position = 0;
  std::string path;
  std::string message;
};

}  // namespace quarnel
