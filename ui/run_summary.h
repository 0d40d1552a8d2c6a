// What the window tells after every run, in the window itself: how many
// files were converted, where the outputs went, what stopped the run, the
// shift a normalising run subtracted. Problems and warnings are counted
// here and listed in their box.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conversion_run.h"

struct RunReport {
  std::size_t files = 0;                // listed
  std::size_t finished = 0;             // whose turn is over, converted or not
  std::vector<std::string> outputs = {};  // written, in the run's order
  RunOutcome outcome = {};
  std::optional<std::pair<double, double>> shift = {};  // the minima subtracted
};

struct RunSummary {
  std::string text = {};                  // one sentence a line
  std::vector<std::string> folders = {};  // where the outputs went, in order met
  std::vector<std::string> outputs = {};
};

RunSummary SummaryOf(const RunReport& report);

// The problem that tells of the file the stop cut short, if any: the run
// reports it last.
const quarnel::ConversionProblem* StopProblem(const RunOutcome& outcome);

// The warnings of a run told in a box: all but advice about the output's
// numbers, which the summary tells.
std::vector<quarnel::InputWarning> BoxedWarnings(const RunOutcome& outcome);
