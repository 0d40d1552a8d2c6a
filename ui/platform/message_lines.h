// A message of several lines, cut at its '\n's: the boxes show a line naming
// a file whose name is not UTF-8 as Latin-1, each line on its own.
#pragma once

#include <string_view>
#include <vector>

inline std::vector<std::string_view> MessageLines(std::string_view message) {
  std::vector<std::string_view> lines;
  for (std::size_t from = 0;;) {
    const std::size_t end = message.find('\n', from);
    lines.push_back(message.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) return lines;
    from = end + 1;
  }
}
