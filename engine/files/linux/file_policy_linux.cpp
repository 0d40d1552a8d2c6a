#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "file_policy.h"
#include "file_rights.h"
#include "stand_ins.h"

namespace quarnel::files {
namespace {

bool useNameless = true;

// Links a nameless file as `name` in the folder. Linking by the descriptor
// itself needs a privilege; the way through /proc does not.
int LinkNameless(int fd, int folderFd, const char* name) noexcept {
  if (::linkat(fd, "", folderFd, name, AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return errno;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), folderFd, name, AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// PlaceAt's answer once the file is in place: its folder synced, or not.
int SyncedInPlace(int folderFd) noexcept {
  const int error = SyncFolder(folderFd);
  return error == 0 ? 0 : PlacedWithoutSync(error);
}

// Whether a nameless file can later be given a name at all.
bool NamelessCanBeLinked() {
  static const bool can = ::geteuid() == 0 || ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

}  // namespace

namespace {

Occupant OccupantOfStatus(const struct stat& info) noexcept {
  return S_ISREG(info.st_mode) || S_ISLNK(info.st_mode) ? Occupant::ReplaceableFile
                                                         : Occupant::Other;
}

// What a failed look at a path means: nothing there, or no answer.
Occupant OccupantOfFailure(int error) noexcept {
  return error == ENOENT || error == ENOTDIR ? Occupant::Nothing : Occupant::Unknown;
}

}  // namespace

Occupant OccupantOf(const std::string& path) noexcept {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return OccupantOfFailure(errno);
  return OccupantOfStatus(info);
}

Occupant OccupantOf(const OutputFolder& folder, const std::string& path) noexcept {
  const std::string name = NameOf(path);
  struct stat info {};
  if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return OccupantOfFailure(errno);
  }
  if (S_ISREG(info.st_mode) && IsReadOnlyFile(folder.fd(), name.c_str())) {
    return Occupant::ReadOnlyFile;
  }
  return OccupantOfStatus(info);
}

// ---------------------------------------------------------------- files

void AnonymousFile::UseNameless(bool use) noexcept { useNameless = use; }

AnonymousFile::AnonymousFile(const OutputFolder& folder, Kind kind) {
  if (!folder.IsOpen()) {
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
  bool rightsCarried = false;
  if (replace) {
    struct stat old {};
    if (::fstatat(folder, target.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
      // A file that cannot be looked at may still be there, with rights
      // that would be lost: it stays.
      if (errno != ENOENT) return errno;
    } else {
      if (S_ISREG(old.st_mode)) {
        if (IsReadOnlyFile(folder, target.c_str())) return EACCES;
        if (const int error = CarryRights(folder, target.c_str(), old, file_.fd()); error != 0) {
          return error;
        }
        rightsCarried = true;
      } else if (!S_ISLNK(old.st_mode)) {
        return EEXIST;
      }
    }
  }
  // A named stand-in was made private; a nameless file has a new file's
  // rights from the start.
  if (!rightsCarried && !name_.empty()) {
    if (const int error = GiveNewFileRights(file_.fd()); error != 0) return error;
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
    return SyncedInPlace(folder);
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
  return SyncedInPlace(folder);
}

}  // namespace quarnel::files
