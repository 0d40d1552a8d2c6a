#include "run_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "display_text.h"
#include "path_parts.h"

namespace {

std::string Files(std::size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

std::size_t FilesWith(const auto& entries) {
  std::set<std::int32_t> positions;
  for (const auto& entry : entries) positions.insert(entry.position);
  return positions.size();
}

}  // namespace

std::string ExactText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc{} ? std::string(text, end) : std::string("?");
}

const quarnel::ConversionProblem* StopProblem(const RunOutcome& outcome) {
  if (!outcome.stopped || outcome.problems.empty()) return nullptr;
  return &outcome.problems.back();
}

RunSummary SummaryOf(const RunReport& report) {
  RunSummary summary;
  const RunOutcome& outcome = report.outcome;
  const std::size_t converted = report.outputs.size();
  const quarnel::ConversionProblem* stop = StopProblem(outcome);
  std::string& text = summary.text;
  if (outcome.stopped) {
    text = "Stopped: " + std::to_string(converted) + " of " + Files(report.files) + " converted before the stop.";
    if (stop) text += "\n" + quarnel::DisplayLine(*stop);
    const std::size_t notStarted = report.files - std::min(report.files, report.finished + (stop ? 1 : 0));
    if (notStarted > 0) text += "\n" + Files(notStarted) + " not started.";
  } else {
    text = converted == report.files ? Files(converted) + " converted."
                                     : std::to_string(converted) + " of " + Files(report.files) + " converted.";
  }
  const std::size_t problems = outcome.problems.size() - (stop ? 1 : 0);
  const std::size_t warned = FilesWith(outcome.warnings);
  if (problems > 0 || warned > 0) {
    std::string counted;
    if (problems > 0) counted = Files(problems) + " with problems";
    if (warned > 0) counted += (counted.empty() ? "" : ", ") + Files(warned) + " with warnings";
    text += "\n" + counted + ", listed in the box.";
  }
  if (report.shift) {
    text += "\nSubtracted from every x and y: x " + ExactText(report.shift->first) + " y " +
            ExactText(report.shift->second);
  }
  for (const std::string& output : report.outputs) {
    std::string folder = FolderOf(output);
    if (std::ranges::find(summary.folders, folder) == summary.folders.end()) summary.folders.push_back(folder);
  }
  summary.outputs = report.outputs;
  return summary;
}
