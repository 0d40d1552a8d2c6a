// Which file a path names, as the file system tells it, and how a file
// system compares names: what decides whether two listed paths would read
// or write the same file.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel::files {

// A file's identity: its device or volume, and its number there.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  auto operator<=>(const FileId&) const = default;
};

// The file `path` names (following links), or none.
std::optional<FileId> IdOf(const std::string& path);

// Whether `path` names something other than a regular file or a folder (a
// pipe, a device, a socket).
bool IsStreamOrDevice(const std::string& path);

// `name` as the case-blind file systems of this platform compare names.
std::string FoldedName(std::string_view name);

}  // namespace quarnel::files
