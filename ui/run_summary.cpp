/*
 * Turns the raw report of a run into the lines of text the window shows, plus the folders written
 * to. SummaryOf drives it all: it asks StopProblem whether the last problem belongs to the stop,
 * and BoxedWarnings which warnings to count apart from advice. Nothing is kept between calls, so
 * each summary depends on its report alone.
 */
#include "run_summary.h"

#include <algorithm>
#include <set>

#include "display_text.h"
#include "minima_text.h"
#include "path_parts.h"

namespace {

std::string Files(std::size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += between;
    joined += part;
  }
  return joined;
}

// Counts distinct positions, not entries: warnings at positions 2, 2 and 5 give 2.
std::size_t FilesWith(const auto& entries) {
  std::set<std::int32_t> positions;
  for (const auto& entry : entries) positions.insert(entry.position);
  return positions.size();
}

}  // namespace

std::vector<quarnel::InputWarning> BoxedWarnings(const RunOutcome& outcome) {
  std::vector<quarnel::InputWarning> boxed;
  for (const quarnel::InputWarning& w : outcome.warnings) {
    if (!quarnel::IsAdvice(w.kind)) boxed.push_back(w);
  }
  return boxed;
}

// The pointer leads into outcome.problems, so it holds only while that vector lives unchanged. A
// stop without any problem gives null, which callers must check.
const quarnel::ConversionProblem* StopProblem(const RunOutcome& outcome) {
  if (!outcome.stopped || outcome.problems.empty()) return nullptr;
  return &outcome.problems.back();
}

RunSummary SummaryOf(const RunReport& report) {
  const RunOutcome& outcome = report.outcome;
  const std::size_t converted = report.outputs.size();
  // With 3 of 3 converted this reads "3 files", with 2 of 3 "2 of 3 files".
  const std::string count =
      converted == report.files ? Files(converted) : std::to_string(converted) + " of " + Files(report.files);
  const quarnel::ConversionProblem* stop = StopProblem(outcome);
  std::vector<std::string> lines;
  if (outcome.stopped) {
    lines.push_back("Stopped: " + count + " converted before the stop.");
    if (stop) lines.push_back(quarnel::DisplayLine(*stop));
    // The file cut short has begun but is not in finished, hence the extra 1: 5 files, 2 finished
    // and a stop problem leave 2. The min keeps the unsigned subtraction from wrapping.
    const std::size_t notStarted = report.files - std::min(report.files, report.finished + (stop ? 1 : 0));
    if (notStarted > 0) lines.push_back(Files(notStarted) + " not started.");
  } else {
    lines.push_back(count + " converted.");
  }
  // The stop's problem already has its own line above. The subtraction cannot wrap, as stop is
  // non-null only when problems has an entry.
  const std::size_t problems = outcome.problems.size() - (stop ? 1 : 0);
  const std::size_t warned = FilesWith(BoxedWarnings(outcome));
  if (problems > 0 || warned > 0) {
    std::vector<std::string> counted;
    if (problems > 0) counted.push_back(Files(problems) + " with problems");
    if (warned > 0) counted.push_back(Files(warned) + " with warnings");
    lines.push_back(Joined(counted, ", ") + ", listed in the box.");
  }
  // Advice about the output's numbers comes here, not in a box.
  std::vector<quarnel::InputWarning> advice;
  for (const quarnel::InputWarning& w : outcome.warnings) {
    if (quarnel::IsAdvice(w.kind)) advice.push_back(w);
  }
  if (!advice.empty()) {
    lines.push_back(Files(FilesWith(advice)) +
                    " with coordinates past 32,768, which ParaView's 32-bit floats move by "
                    "more than 1 mm: Normieren keeps them.");
  }
  // The converter's own line, so that the two can be compared.
  if (report.shift) lines.push_back(quarnel::cli::MinimaText(report.shift->first, report.shift->second));

  RunSummary summary{.text = Joined(lines, "\n"), .outputs = report.outputs};
  // A linear search keeps the folders unique yet in the order met, which a sorted set would lose.
  for (const std::string& output : report.outputs) {
    std::string folder = FolderOf(output);
    if (std::ranges::find(summary.folders, folder) == summary.folders.end()) summary.folders.push_back(folder);
  }
  return summary;
}
