#include "file_policy.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>
#include <tuple>

#include "text_limits.h"

namespace quarnel::files {
namespace {

constexpr std::size_t kMinPathLength = 4;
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

// The part of a path its output is named from: all but a last ".gz".
std::string_view NamedPart(std::string_view path) {
  return path.ends_with(".gz") ? path.substr(0, path.size() - 3) : path;
}

}  // namespace

std::string OutputPathFor(const std::string& inputPath) {
  const std::string_view named = NamedPart(inputPath);
  const std::size_t keep = named.size() >= 4 ? named.size() - 4 : 0;
  return std::string(named.substr(0, keep)) + ".vtk";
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

Refusals::Refusals(std::span<const std::string> paths, bool normalize) {
  // Inputs whose own names end in ".vtk" are the only ones an output path
  // can name.
  std::set<Entry> listedOutputs;
  for (const std::string& path : paths) {
    Entry entry;
    if (path.ends_with(".vtk") && EntryOf(path, entry)) listedOutputs.insert(entry);
  }
  reasons_.reserve(paths.size());
  for (const std::string& path : paths) {
    std::string& reason = reasons_.emplace_back();
    if (NamedPart(path).size() < kMinPathLength) {
      reason = path.ends_with(".gz")
                   ? "path has fewer than 4 characters before its .gz; not converted"
                   : "path has fewer than 4 characters; not converted";
      continue;
    }
    if (path.size() > kMaxLineLength) {
      reason = "path is longer than 1023 characters; not converted";
      continue;
    }
    if (std::memchr(path.data(), '\0', path.size()) != nullptr) {
      reason = "path contains a NUL character; not converted";
      continue;
    }
    const std::string output = OutputPathFor(path);
    Entry entry;
    if (output == path || SameFile(path, output)) {
      reason = "its output would be the input file itself; not converted";
    } else if (EntryOf(output, entry) && listedOutputs.count(entry) != 0) {
      reason = "its output " + output + " is also a listed input; not converted";
    } else if (struct stat info {}; normalize && ::stat(path.c_str(), &info) == 0 &&
                                    !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
      // A pipe or a device would be used up by the search for the minima.
      reason =
          "not a regular file; a normalising run reads every file twice, which a pipe or "
          "device cannot give; not converted";
    }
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
