#include "file_policy.h"

#include <algorithm>
#include <cstring>
#include <map>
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
  std::size_t more = 0;
  for (const std::size_t j : group) {
    if (j == i) continue;
    if (named == kOthersNamed) {
      ++more;
    } else {
      others += (named++ == 0 ? "" : ", ") + paths[j];
    }
  }
  return more == 0 ? others : others + " and " + GroupedDigits(more) + " more";
}

// What the listed inputs read: every entry that opening one passes through
// (its path, then each symbolic link on the way to its file), with the case
// of its name folded, and the file it ends at. An output that lands on any
// of them would change what a listed input reads, and how the run ends
// would hang on which of the two comes first.
class ListedInputs {
 public:
  ListedInputs(std::span<const std::string> paths, const std::vector<bool>& usable) {
    for (std::size_t j = 0; j < paths.size(); ++j) {
      if (!usable[j]) continue;
      for (const std::string& step : LinkChainOf(paths[j])) byEntry_[FoldedEntryOf(step)].push_back(j);
      if (const std::optional<FileId> file = IdOf(paths[j])) byFile_[*file].push_back(j);
    }
  }

  // The inputs that read the entry `entry`, which is the file `file`
  // itself (a link rather than its target), in the order listed.
  [[nodiscard]] std::vector<std::size_t> ReadersOf(const Entry& entry,
                                                   const std::optional<FileId>& file) const {
    std::vector<std::size_t> readers;
    if (const auto found = byEntry_.find(entry); found != byEntry_.end()) readers = found->second;
    if (file) {
      if (const auto found = byFile_.find(*file); found != byFile_.end()) {
        readers.insert(readers.end(), found->second.begin(), found->second.end());
      }
    }
    std::sort(readers.begin(), readers.end());
    readers.erase(std::unique(readers.begin(), readers.end()), readers.end());
    return readers;
  }

 private:
  std::map<Entry, std::vector<std::size_t>> byEntry_;
  std::map<FileId, std::vector<std::size_t>> byFile_;
};

// Why a path cannot be named to the system at all, or empty.
std::string UnusablePath(const std::string& path) {
  if (path.size() > kMaxLineLength) return "path is longer than 1023 characters; not converted";
  if (std::memchr(path.data(), '\0', path.size()) != nullptr) {
    return "path contains a NUL character; not converted";
  }
  return {};
}

}  // namespace

Refusals::Refusals(std::span<const std::string> paths, std::span<const std::string> outputs,
                   bool normalize) {
  reasons_.reserve(paths.size());
  std::vector<bool> usable;
  usable.reserve(paths.size());
  for (const std::string& path : paths) {
    reasons_.push_back(UnusablePath(path));
    usable.push_back(reasons_.back().empty());
  }
  // No output may land on what a listed input reads, whatever the case of
  // its letters: neither that output is written nor that input read.
  const ListedInputs listed(paths, usable);
  std::vector<Entry> outputEntries(paths.size());
  std::vector<std::size_t> outputReadBy(paths.size(), paths.size());  // the first writer, if any
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!usable[i]) continue;
    const std::string& output = outputs[i];
    outputEntries[i] = FoldedEntryOf(output);
    const std::vector<std::size_t> readers = listed.ReadersOf(outputEntries[i], EntryIdOf(output));
    if (std::binary_search(readers.begin(), readers.end(), i) || SameFile(paths[i], output)) {
      reasons_[i] = "its output would be the input file itself; not converted";
    } else if (!readers.empty()) {
      reasons_[i] = "its output " + output + " is also a listed input; not converted";
      for (const std::size_t j : readers) outputReadBy[j] = std::min(outputReadBy[j], i);
    }
  }
  // The inputs that would write each output, and the paths of each file,
  // to refuse every input of a shared output or of a file listed twice.
  std::map<Entry, std::vector<std::size_t>> byOutput;
  std::map<FileId, std::vector<std::size_t>> byFile;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string& reason = reasons_[i];
    if (!reason.empty()) continue;
    if (const std::size_t writer = outputReadBy[i]; writer < paths.size()) {
      reason = (FoldedEntryOf(paths[i]) == outputEntries[writer]
                    ? "it is also the output of "
                    : "it leads through a link to " + outputs[writer] + ", the output of ") +
               paths[writer] + "; not converted";
    } else if (normalize && IsStreamOrDevice(paths[i])) {
      // A pipe or a device would be used up by the search for the minima.
      reason =
          "not a regular file; a normalising run reads every file twice, which a pipe or "
          "device cannot give; not converted";
    } else {
      byOutput[outputEntries[i]].push_back(i);
      if (const std::optional<FileId> file = IdOf(paths[i])) byFile[*file].push_back(i);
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
