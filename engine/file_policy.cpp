#include "file_policy.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "ascii_case.h"
#include "file_identity.h"
#include "path_syntax.h"
#include "text_limits.h"

namespace quarnel::files {
namespace {

// A directory entry: its folder's identity and its own name. Two spellings
// of one path give the same entry; two hard links to one file do not.
using Entry = std::tuple<FileId, std::string>;

bool EntryOf(const std::string& path, Entry& entry) {
  const std::optional<FileId> folder = IdOf(FolderOf(path));
  if (!folder) return false;
  entry = {*folder, NameOf(path)};
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<FileId> first = IdOf(a);
  return first && first == IdOf(b);
}

}  // namespace

std::string OutputPathFor(const std::string& inputPath) {
  const std::size_t nameAt = LastSeparator(inputPath) + 1;  // 0 without a separator
  std::string_view name = std::string_view(inputPath).substr(nameAt);
  // A compressed input's output is named as its text's would be.
  if (name.size() > 3 && EqualIgnoringAsciiCase(name.substr(name.size() - 3), ".gz")) {
    name.remove_suffix(3);
  }
  // The extension starts at the last dot of the name, but a leading dot
  // starts a hidden name, not an extension.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return inputPath.substr(0, nameAt) + std::string(name) + ".vtk";
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  if (slash == std::string::npos) return ".";
  return IsRoot(std::string_view(path).substr(0, slash)) ? path.substr(0, slash + 1)
                                                         : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(LastSeparator(path) + 1); }

// ---------------------------------------------------------------- refusals

namespace {

// The entry a path names, its file name in the case folded, as a
// case-blind file system (FAT, exFAT, NTFS, many shares) compares names:
// two that differ in the case of their letters alone may be one file
// there. An entry of a folder that cannot be looked at is its spelling.
Entry FoldedEntryOf(const std::string& path) {
  Entry entry;
  if (!EntryOf(path, entry)) entry = {FileId{}, path};
  std::get<1>(entry) = FoldedName(std::get<1>(entry));
  return entry;
}

// How many other paths a message about a group names before it counts the
// rest: tens of thousands of paths sharing one output (`-O all
// tiles/*/points.xyz`) must not make each message name all the others.
constexpr std::size_t kOthersNamed = 3;

// 9997 as "9,997".
std::string GroupedDigits(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// The paths of `group` other than path i: the first few by name, and how
// many more.
std::string OthersOf(std::size_t i, const std::vector<std::size_t>& group,
                     std::span<const std::string> paths) {
  std::string others;
  std::size_t named = 0;
  for (const std::size_t j : group) {
    if (j == i) continue;
    if (named == kOthersNamed) {
      return others + " and " + GroupedDigits(group.size() - 1 - named) + " more";
    }
    others += (named++ == 0 ? "" : ", ") + paths[j];
  }
  return others;
}

}  // namespace

Refusals::Refusals(std::span<const std::string> paths, std::span<const std::string> outputs,
                   bool normalize) {
  // Every listed input, by its entry with the case folded: no output may
  // land on one, whatever the case of its letters.
  std::vector<Entry> inputEntries;
  inputEntries.reserve(paths.size());
  for (const std::string& path : paths) inputEntries.push_back(FoldedEntryOf(path));
  const std::set<Entry> listed(inputEntries.begin(), inputEntries.end());
  // The inputs that would write each output, and the paths of each file,
  // to refuse every input of a shared output or of a file listed twice.
  std::map<Entry, std::vector<std::size_t>> byOutput;
  std::map<FileId, std::vector<std::size_t>> byFile;
  reasons_.reserve(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    std::string& reason = reasons_.emplace_back();
    if (path.size() > kMaxLineLength) {
      reason = "path is longer than 1023 characters; not converted";
      continue;
    }
    if (std::memchr(path.data(), '\0', path.size()) != nullptr) {
      reason = "path contains a NUL character; not converted";
      continue;
    }
    const std::string& output = outputs[i];
    const Entry outputEntry = FoldedEntryOf(output);
    if (inputEntries[i] == outputEntry || SameFile(path, output)) {
      reason = "its output would be the input file itself; not converted";
    } else if (listed.count(outputEntry) != 0) {
      reason = "its output " + output + " is also a listed input; not converted";
    } else if (normalize && IsStreamOrDevice(path)) {
      // A pipe or a device would be used up by the search for the minima.
      reason =
          "not a regular file; a normalising run reads every file twice, which a pipe or "
          "device cannot give; not converted";
    } else {
      byOutput[outputEntry].push_back(i);
      if (const std::optional<FileId> file = IdOf(path)) byFile[*file].push_back(i);
    }
  }
  // One output, one input: where several would write one output (the same
  // name, names that differ in case alone, one file listed twice), none
  // does, so that no result silently replaces another.
  const auto refuseShared = [&](const std::vector<std::size_t>& sharing, const std::string& why) {
    if (sharing.size() < 2) return;
    for (const std::size_t i : sharing) {
      if (reasons_[i].empty()) reasons_[i] = why + " " + OthersOf(i, sharing, paths) + "; not converted";
    }
  };
  for (const auto& [file, sharing] : byFile) refuseShared(sharing, "the same file is also listed as");
  for (const auto& [entry, sharing] : byOutput) {
    refuseShared(sharing, "its output " + outputs[sharing.front()] + " would also be written for");
  }
}

// ---------------------------------------------------------------- files

// The same on every system; what the members are differs (file_policy_*.cpp).
AnonymousFile& AnonymousFile::operator=(AnonymousFile&& other) noexcept {
  if (this != &other) {
    Drop();
    file_ = std::move(other.file_);
    folder_ = std::move(other.folder_);
    name_ = std::move(other.name_);
    other.name_.clear();
    error_ = other.error_;
  }
  return *this;
}

}  // namespace quarnel::files
