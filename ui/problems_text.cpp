/*
 * Merges a run's problems and warnings into one text, ordered by each file's position in the list.
 */
#include "problems_text.h"

#include <algorithm>
#include <vector>

#include "display_text.h"

std::string ProblemsText(std::span<const quarnel::ConversionProblem> problems,
                         std::span<const quarnel::InputWarning> warnings) {
  using quarnel::DisplayLine;
  struct Line {
    std::int32_t position;
    std::string text;
  };
  std::vector<Line> lines;
  // One entry a line: a newline in a name must not start another.
  for (const auto& problem : problems) lines.push_back({problem.position, DisplayLine(problem)});
  for (const auto& warning : warnings) lines.push_back({warning.position, DisplayLine(warning)});
  // Stability keeps problems, added first, ahead of warnings: a problem at 2 with warnings at 0
  // and 2 gives warning 0, problem 2, warning 2.
  std::ranges::stable_sort(lines, {}, &Line::position);
  std::string text;
  for (const Line& line : lines) {
    if (!text.empty()) text += '\n';
    text += line.text;
  }
  return text;
}
