#include "file_policy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "ascii_case.h"
#include "file_rights.h"
#include "stand_ins.h"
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
  entry = {folder.st_dev, folder.st_ino, NameOf(path)};
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Links a nameless file as `name` in the folder. Linking by the descriptor
// itself needs a privilege; the way through /proc does not.
int LinkNameless(int fd, int folderFd, const char* name) noexcept {
  if (::linkat(fd, "", folderFd, name, AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return errno;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), folderFd, name, AT_SYMLINK_FOLLOW) == 0) return 0;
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
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

Occupant OccupantOfStatus(const struct stat& info) noexcept {
  return S_ISREG(info.st_mode) || S_ISLNK(info.st_mode) ? Occupant::ReplaceableFile
                                                         : Occupant::Other;
}

}  // namespace

Occupant OccupantOf(const std::string& path) noexcept {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return Occupant::Nothing;
  return OccupantOfStatus(info);
}

Occupant OccupantOf(const OutputFolder& folder, const std::string& path) noexcept {
  const std::string name = NameOf(path);
  struct stat info {};
  if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return Occupant::Nothing;
  }
  if (S_ISREG(info.st_mode) && IsReadOnlyFile(folder.fd(), name.c_str())) {
    return Occupant::ReadOnlyFile;
  }
  return OccupantOfStatus(info);
}

// ---------------------------------------------------------------- refusals

namespace {

// The entry a path names, its file name in the case folded, as a
// case-blind file system (FAT, exFAT, NTFS, many shares) compares names:
// two that differ in the case of ASCII letters alone may be one file
// there. An entry of a folder that cannot be looked at is its spelling.
Entry FoldedEntryOf(const std::string& path) {
  Entry entry;
  if (!EntryOf(path, entry)) entry = {0, 0, path};
  std::get<2>(entry) = AsciiLowered(std::get<2>(entry));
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
  std::vector<Entry> inputEntries;
  inputEntries.reserve(paths.size());
  for (const std::string& path : paths) inputEntries.push_back(FoldedEntryOf(path));
  const std::set<Entry> listed(inputEntries.begin(), inputEntries.end());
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
    if (inputEntries[i] == outputEntry || SameFile(path, output)) {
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

AnonymousFile::AnonymousFile(const OutputFolder& folder, Kind kind) {
  if (folder.fd() < 0) {
    error_ = folder.error();
    return;
  }
  folder_ = io::FileHandle(::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0));
  if (!folder_.IsOpen()) {
    error_ = errno;
    return;
  }
  if (useNameless && (kind == Kind::Staging || NamelessCanBeLinked())) {
    const int fd = ::openat(folder_.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file_ = io::FileHandle(fd);
      // Nobody else can have it open yet: the lock is taken at once. It
      // guards the fresh name the file gets on its way into place.
      LockAsInUse(fd);
      return;
    }
    error_ = errno;
    // Only a file system without nameless files falls back.
    if (error_ != EOPNOTSUPP && error_ != EISDIR && error_ != EINVAL) return;
  }
  std::string name;
  file_ = MakeStandIn(folder_.fd(), name, error_);
  if (!file_.IsOpen()) return;
  if (kind == Kind::Staging) {
    ::unlinkat(folder_.fd(), name.c_str(), 0);
  } else {
    name_ = std::move(name);
  }
}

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

void AnonymousFile::Drop() noexcept {
  if (!name_.empty()) ::unlinkat(folder_.fd(), name_.c_str(), 0);
  name_.clear();
  file_.Close();
  folder_.Close();
}

int AnonymousFile::LinkUnderFreshName(std::string& name) noexcept {
  RemoveAbandonedStandIns(folder_.fd());
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    name = FreshStandInName();
    error = LinkNameless(file_.fd(), folder_.fd(), name.c_str());
  }
  return error;
}

int AnonymousFile::PlaceAt(const std::string& path, bool replace) noexcept {
  if (!file_.IsOpen()) return EBADF;
  const int folder = folder_.fd();
  const std::string target = NameOf(path);
  if (replace) {
    struct stat old {};
    if (::fstatat(folder, target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISREG(old.st_mode)) {
        if (IsReadOnlyFile(folder, target.c_str())) return EACCES;
        if (const int error = CarryRights(folder, target.c_str(), old, file_.fd()); error != 0) {
          return error;
        }
      } else if (!S_ISLNK(old.st_mode)) {
        return EEXIST;
      }
    }
  }
  // The data is on the disk before any name leads to it: a power cut right
  // after the rename finds the new file whole, not empty. EINVAL: a file
  // system that keeps nothing on a disk.
  if (::fdatasync(file_.fd()) != 0 && errno != EINVAL) return errno;

  if (!replace) {
    const int error = name_.empty()
                          ? LinkNameless(file_.fd(), folder, target.c_str())
                          : (::linkat(folder, name_.c_str(), folder, target.c_str(), 0) == 0
                                 ? 0
                                 : errno);
    if (error != 0) return error;
    if (!name_.empty()) ::unlinkat(folder, name_.c_str(), 0);
    name_.clear();
    SyncFolder(folder);
    return 0;
  }
  std::string staged = name_;
  if (staged.empty()) {
    if (const int error = LinkUnderFreshName(staged); error != 0) return error;
  }
  if (::renameat(folder, staged.c_str(), folder, target.c_str()) != 0) {
    const int error = errno;
    if (name_.empty()) ::unlinkat(folder, staged.c_str(), 0);
    return error;
  }
  name_.clear();
  SyncFolder(folder);
  return 0;
}

}  // namespace quarnel::files
