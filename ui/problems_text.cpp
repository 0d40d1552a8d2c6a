#include "problems_text.h"

#include <algorithm>
#include <vector>

#include "display_text.h"

std::string ProblemsText(std::span<const quarnel::ConversionProblem> problems,
                         std::span<const quarnel::InputWarning> warnings) {
  using quarnel::ForDisplay;
  struct Line {
    std::int32_t position;
    std::string text;
  };
  std::vector<Line> lines;
  for (const auto& problem : problems) {
    // One entry a line: a newline in a name must not start another.
    lines.push_back(
        {problem.position, ForDisplay(problem.path) + ": " + ForDisplay(problem.message)});
  }
  for (const auto& warning : warnings) {
    lines.push_back(
        {warning.position, ForDisplay(warning.path) + ": warning: " + WarningText(warning)});
  }
  std::ranges::stable_sort(lines, {}, &Line::position);
  std::string text;
  for (const Line& line : lines) {
    if (!text.empty()) text += '\n';
    text += line.text;
  }
  return text;
}
