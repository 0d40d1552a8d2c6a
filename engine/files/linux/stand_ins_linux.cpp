#include "stand_ins.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>

namespace quarnel::files {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) noexcept {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in the folder is still the file open at `fd`.
bool StillNamed(int folderFd, const char* name, int fd) noexcept {
  struct stat named {}, open {};
  return ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &open) == 0 && SameFile(named, open);
}

// Whether a stand-in looks abandoned by a run of this user: a regular file
// of the user's own that has not changed for a while. Root, too, removes
// only its own: a file of that name may be another user's data.
bool MayBeAbandoned(const struct stat& info) noexcept {
  const std::time_t changed = std::max(info.st_mtime, info.st_ctime);
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
         std::time(nullptr) - changed >= kStandInAbandonedAfterSeconds;
}

// Removes the stand-in `name` when it was abandoned.
//
// The races, and why each is safe:
// - Its run still holds it: the lock cannot be taken, and it stays.
// - Its run has just made it and not yet locked it: it is seconds younger
//   than an abandoned one, and stays; should the run be held up between the
//   two for longer than that (stopped, swapped out), the run finds, once it
//   holds the lock, that its name is gone (StillNamed), and makes another.
// - The run tries its lock while this holds it (for a look at a file
//   that turns out young): the run's lock fails (it never waits), and the
//   run removes its name and makes another.
// - The name is removed or renamed by someone else between the look and the
//   removal, and a new file takes the name: only a run making a fresh
//   random name could, which does not happen; the file is checked to be
//   the one named right before.
// - Something other than a regular file bears the name (a link, a FIFO),
//   or another user's file: it is opened without following links and
//   without waiting, and left.
void RemoveIfAbandoned(int folderFd, const char* name) noexcept {
  // Read and write: an exclusive lock on a network share needs a file open
  // for writing.
  const io::FileHandle file(
      ::openat(folderFd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.IsOpen() || ::flock(file.fd(), LOCK_EX | LOCK_NB) != 0) return;
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0 || !MayBeAbandoned(info)) return;
  if (StillNamed(folderFd, name, file.fd())) ::unlinkat(folderFd, name, 0);
}

}  // namespace

std::uint64_t RandomBits() noexcept {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) != sizeof bits) {
    bits = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
           static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&bits)) ^
           static_cast<std::uint64_t>(std::time(nullptr));
  }
  return bits;
}

bool LockAsInUse(int fd) noexcept { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

io::FileHandle MakeStandIn(int folderFd, std::string& name, int& error) noexcept {
  RemoveAbandonedStandIns(folderFd);
  error = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = FreshStandInName();
    // Private while it is written: it gets its rights when it is placed.
    io::FileHandle file(::openat(folderFd, name.c_str(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.IsOpen()) {
      error = errno;
      if (error == EEXIST) continue;
      break;
    }
    // Between the making and the lock, a cleaning run may hold it or have
    // removed it (see RemoveIfAbandoned): then another name is taken. A
    // lock the file system refuses (ENOLCK on some shares) is the answer.
    const bool locked = LockAsInUse(file.fd());
    const int lockError = locked ? 0 : errno;
    if (locked && StillNamed(folderFd, name.c_str(), file.fd())) {
      error = 0;
      return file;
    }
    if (StillNamed(folderFd, name.c_str(), file.fd())) ::unlinkat(folderFd, name.c_str(), 0);
    if (!locked && lockError != EWOULDBLOCK) {
      error = lockError;
      break;
    }
  }
  name.clear();
  return {};
}

void RemoveAbandonedStandIns(int folderFd) noexcept {
  struct stat folder {};
  if (::fstat(folderFd, &folder) != 0) return;
  static std::mutex mutex;
  static std::set<std::pair<dev_t, ino_t>> looked;
  {
    const std::lock_guard lock(mutex);
    if (!looked.emplace(folder.st_dev, folder.st_ino).second) return;
  }
  const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* const listing = ::fdopendir(listFd);
  if (listing == nullptr) {
    ::close(listFd);
    return;
  }
  // Only the user's own files are opened; others' names cost one look each,
  // and the whole folder no more than the budget.
  const auto deadline = std::chrono::steady_clock::now() + kStandInCleanupBudget;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::chrono::steady_clock::now() > deadline) break;
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (!IsStandInName(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && MayBeAbandoned(info)) {
      RemoveIfAbandoned(folderFd, entry->d_name);
    }
  }
  ::closedir(listing);
}

}  // namespace quarnel::files
