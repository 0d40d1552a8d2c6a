#include "problems_text.h"

#include <algorithm>
#include <vector>

std::string ProblemsText(std::span<const quarnel::ConversionProblem> problems) {
  std::vector<const quarnel::ConversionProblem*> ordered;
  for (const auto& problem : problems) ordered.push_back(&problem);
  std::ranges::stable_sort(ordered, {}, &quarnel::ConversionProblem::position);
  std::string text;
  for (const auto* problem : ordered) {
    if (!text.empty()) text += '\n';
    text += problem->path + ": " + problem->message;
  }
  return text;
}
