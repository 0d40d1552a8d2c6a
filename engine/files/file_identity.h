// Which file a path names, as the file system tells it, and how a file
// system compares names: what decides whether two listed paths would read
// or write the same file.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::files {

// A file's identity: its device or volume, and its number there.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  auto operator<=>(const FileId&) const = default;
};

// The file `path` names (following links), or none.
std::optional<FileId> IdOf(const std::string& path);

// The entry `path` names itself (a link rather than its target), or none.
std::optional<FileId> EntryIdOf(const std::string& path);

// The paths that opening `path` passes through: `path` itself, then the
// target of each symbolic link met at its end, in turn (40 at most), each
// spelled so that it names that entry from here.
std::vector<std::string> LinkChainOf(const std::string& path);

// Whether `path` names something other than a regular file or a folder (a
// pipe, a device, a socket).
bool IsStreamOrDevice(const std::string& path);

// `name` as the case-blind file systems of this platform compare names.
std::string FoldedName(std::string_view name);

}  // namespace quarnel::files
