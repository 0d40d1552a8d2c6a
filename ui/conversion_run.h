// The run the window starts: the engine's ConvertFiles on a worker thread
// while the window goes on painting, with everything it reports handed back
// to the window's thread. A parameter of the window, so that tests can put a
// stand-in in its place that reports on cue.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "convert_files.h"
#include "input_warnings.h"

// What a run reports while it goes, on the window's thread.
struct RunEvents {
  std::function<void(std::int32_t position)> fileConverted;
  std::function<void(const quarnel::ReadProgress&)> progress;
  std::function<void(double minX, double minY)> minima;
  std::function<void(std::int32_t position, const std::string& output)> outputWritten;
};

struct RunOutcome {
  std::vector<quarnel::ConversionProblem> problems;
  std::vector<quarnel::InputWarning> warnings;
  bool stopped = false;  // `stop` ended the run before its last file
};

// Converts `paths` (normalising or not) and returns once the run is over.
// `stop`, once set, ends it at its next line.
using ConversionRun = std::function<RunOutcome(std::span<const std::string> paths, bool normalise,
                                               const RunEvents& events, std::atomic<bool>& stop)>;

RunOutcome ConvertOnWorker(std::span<const std::string> paths, bool normalise, const RunEvents& events,
                           std::atomic<bool>& stop);
