#include "file_policy.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "text_limits.h"

namespace quarnel::files {
namespace {

bool useNameless = true;

// A directory entry: its folder's identity and its own name. Two spellings
// of one path give the same entry; two hard links to one file do not.
using Entry = std::tuple<dev_t, ino_t, std::string>;

bool EntryOf(const std::string& path, Entry& entry) {
  struct stat folder {};
  if (::stat(FolderOf(path).c_str(), &folder) != 0) return false;
  const std::size_t slash = path.rfind('/');
  entry = {folder.st_dev, folder.st_ino, slash == std::string::npos ? path : path.substr(slash + 1)};
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// A name nobody has used in `folder`, most likely: hidden, and random
// enough that two runs never pick the same.
std::string FreshName(const std::string& folder) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) != sizeof bits) {
    bits = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
           static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&bits));
  }
  std::string name = folder + "/.quarnel-";
  for (int i = 0; i < 12; ++i, bits /= 36) name += kLetters[bits % 36];
  return name;
}

// Links a nameless file at `to`. Linking by the descriptor itself needs a
// privilege; the way through /proc does not.
int LinkNameless(int fd, const std::string& to) noexcept {
  if (::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return errno;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// Whether a nameless file can later be given a name at all.
bool NamelessCanBeLinked() {
  static const bool can = ::geteuid() == 0 || ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

}  // namespace

std::string OutputPathFor(const std::string& inputPath) {
  const std::size_t nameAt = inputPath.rfind('/') + 1;  // 0 without a slash
  std::string_view name = std::string_view(inputPath).substr(nameAt);
  // A compressed input's output is named as its text's would be.
  if (name.size() > 3 && EqualIgnoringCase(name.substr(name.size() - 3), ".gz")) {
    name.remove_suffix(3);
  }
  // The extension starts at the last dot of the name, but a leading dot
  // starts a hidden name, not an extension.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return inputPath.substr(0, nameAt) + std::string(name) + ".vtk";
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) noexcept {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

Occupant OccupantOf(const std::string& path) noexcept {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return Occupant::Nothing;
  return S_ISREG(info.st_mode) || S_ISLNK(info.st_mode) ? Occupant::ReplaceableFile
                                                         : Occupant::Other;
}

// ---------------------------------------------------------------- refusals

namespace {

// A name as a case-blind file system (FAT, exFAT, NTFS, many shares) would
// compare it: two names that differ in the case of ASCII letters alone may
// be one file there.
std::string FoldedCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// The entry a path names, its file name in the case folded; an entry of
// a folder that cannot be looked at is its spelling.
Entry FoldedEntryOf(const std::string& path) {
  Entry entry;
  if (!EntryOf(path, entry)) entry = {0, 0, path};
  std::get<2>(entry) = FoldedCase(std::get<2>(entry));
  return entry;
}

// The file a path names, or none.
std::pair<dev_t, ino_t> FileOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {0, 0};
  return {info.st_dev, info.st_ino};
}

}  // namespace

Refusals::Refusals(std::span<const std::string> paths, std::span<const std::string> outputs,
                   bool normalize) {
  // Every listed input, by its entry with the case folded: no output may
  // land on one, whatever the case of its letters.
  std::set<Entry> listed;
  for (const std::string& path : paths) listed.insert(FoldedEntryOf(path));
  // The inputs that would write each output, and the paths of each file,
  // to refuse every input of a shared output or of a file listed twice.
  std::map<Entry, std::vector<std::size_t>> byOutput;
  std::map<std::pair<dev_t, ino_t>, std::vector<std::size_t>> byFile;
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
    if (FoldedEntryOf(path) == outputEntry || SameFile(path, output)) {
      reason = "its output would be the input file itself; not converted";
    } else if (listed.count(outputEntry) != 0) {
      reason = "its output " + output + " is also a listed input; not converted";
    } else if (struct stat info {}; normalize && ::stat(path.c_str(), &info) == 0 &&
                                    !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
      // A pipe or a device would be used up by the search for the minima.
      reason =
          "not a regular file; a normalising run reads every file twice, which a pipe or "
          "device cannot give; not converted";
    } else {
      byOutput[outputEntry].push_back(i);
      if (const auto file = FileOf(path); file.second != 0) byFile[file].push_back(i);
    }
  }
  // One output, one input: where several would write one output (the same
  // name, names that differ in case alone, one file listed twice), none
  // does, so that no result silently replaces another.
  const auto refuseShared = [&](const std::vector<std::size_t>& sharing, const std::string& why) {
    if (sharing.size() < 2) return;
    for (const std::size_t i : sharing) {
      if (!reasons_[i].empty()) continue;
      std::string others;
      for (const std::size_t j : sharing) {
        if (j != i) others += (others.empty() ? "" : ", ") + paths[j];
      }
      reasons_[i] = why + " " + others + "; not converted";
    }
  };
  for (const auto& [file, sharing] : byFile) refuseShared(sharing, "the same file is also listed as");
  for (const auto& [entry, sharing] : byOutput) {
    refuseShared(sharing, "its output " + outputs[sharing.front()] + " would also be written for");
  }
}

// ---------------------------------------------------------------- files

void AnonymousFile::UseNameless(bool use) noexcept { useNameless = use; }

AnonymousFile::AnonymousFile(const std::string& folder, Kind kind) : folder_(folder) {
  if (useNameless && (kind == Kind::Staging || NamelessCanBeLinked())) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file_ = io::FileHandle(fd);
      return;
    }
    error_ = errno;
    // Only a file system without nameless files falls back.
    if (error_ != EOPNOTSUPP && error_ != EISDIR && error_ != EINVAL) return;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = FreshName(folder);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      error_ = errno;
      if (error_ == EEXIST) continue;
      return;
    }
    error_ = 0;
    file_ = io::FileHandle(fd);
    if (kind == Kind::Staging) {
      ::unlink(name.c_str());
    } else {
      name_ = std::move(name);
    }
    return;
  }
}

AnonymousFile& AnonymousFile::operator=(AnonymousFile&& other) noexcept {
  if (this != &other) {
    Drop();
    file_ = std::move(other.file_);
    name_ = std::move(other.name_);
    other.name_.clear();
    folder_ = std::move(other.folder_);
    error_ = other.error_;
  }
  return *this;
}

void AnonymousFile::Drop() noexcept {
  file_.Close();
  if (!name_.empty()) ::unlink(name_.c_str());
  name_.clear();
}

int AnonymousFile::PlaceAt(const std::string& path, bool replace) noexcept {
  if (!file_.IsOpen()) return EBADF;
  if (!replace) {
    if (name_.empty()) return LinkNameless(file_.fd(), path);
    if (::link(name_.c_str(), path.c_str()) != 0) return errno;
    ::unlink(name_.c_str());
    name_.clear();
    return 0;
  }

  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0) {
    if (S_ISREG(old.st_mode)) {
      // Owner first: a change of owner clears the set-id bits of the mode.
      // Only a privileged run may give a file away; others keep their own.
      [[maybe_unused]] const int owned = ::fchown(file_.fd(), old.st_uid, old.st_gid);
      if (::fchmod(file_.fd(), old.st_mode & 07777) != 0) return errno;
    } else if (!S_ISLNK(old.st_mode)) {
      return EEXIST;
    }
  }
  std::string staged = name_;
  if (staged.empty()) {
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
      staged = FreshName(folder_);
      error = LinkNameless(file_.fd(), staged);
    }
    if (error != 0) return error;
  }
  if (::rename(staged.c_str(), path.c_str()) != 0) {
    const int error = errno;
    if (name_.empty()) ::unlink(staged.c_str());
    return error;
  }
  name_.clear();
  return 0;
}

}  // namespace quarnel::files
