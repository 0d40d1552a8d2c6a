// How paths are spelled: where a path's last part begins, and what is left
// of a folder's path at its root. Windows takes "\" as well as "/"
// between the parts, and a drive ("C:") before them.
#pragma once

#include <string_view>

namespace quarnel::files {

#ifdef _WIN32
inline constexpr std::string_view kSeparators = "/\\";
#else
inline constexpr std::string_view kSeparators = "/";
#endif

// The position of the separator before a path's last part, or npos.
inline std::size_t LastSeparator(std::string_view path) noexcept {
  return path.find_last_of(kSeparators);
}

// Whether the part of a path before a separator is its root (nothing, or a
// drive on Windows): the separator then belongs to the folder's path.
inline bool IsRoot(std::string_view before) noexcept {
#ifdef _WIN32
  if (before.size() == 2 && before[1] == ':') return true;
#endif
  return before.empty();
}

}  // namespace quarnel::files
