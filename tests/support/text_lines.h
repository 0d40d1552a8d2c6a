// A test text cut into its lines at LF, each line as it stands (a CR before
// the LF kept), the way a reader of heads is handed them.
#pragma once

#include <string_view>
#include <vector>

namespace quarnel::testing {

inline std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace quarnel::testing
