/*
 * The wrappers compare a call with the one fault that is set, and either count a failure and
 * answer in place of the kernel or pass the call on; the one for open only keeps track of nameless
 * files. A file is picked by the end of its path or, when nameless, by the order in which it was
 * made. The fault itself is not atomic, so it has to be set and cleared while no other thread
 * makes wrapped calls.
 */
#include "io_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <string>

extern "C" {
// With the linker's --wrap=open, calls to open land in __wrap_open, and __real_open leads to the
// original. A wrapper that called plain open would come back to itself.
int __real_open(const char* path, int flags, ...);
ssize_t __real_read(int fd, void* data, size_t size);
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_rename(const char* from, const char* to);
int __real_openat(int folder, const char* path, int flags, ...);
int __real_renameat(int fromFolder, const char* from, int toFolder, const char* to);
int __real_fstatat(int folder, const char* path, struct stat* info, int flags);
int __real_fsync(int fd);
ssize_t __real_flistxattr(int fd, char* names, size_t size);
}

namespace quarnel::testing {
namespace {

IoFault current;
// Counted on whichever thread made the call.
std::atomic<int> failures = 0;
// Not atomic, unlike the target: nameless files have to be made by one thread at a time, while
// reads and writes may run on others.
int namelessMade = 0;
std::atomic<int> namelessTarget = -1;  // its descriptor, once made

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The path a descriptor was opened with, as the kernel tells it.
std::string PathOf(int fd) {
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // readlink writes no closing NUL, so the length comes from its result. A failure gives an empty
  // path.
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// The path of `name` in the folder open at `folder`.
std::string PathIn(int folder, const char* name) {
  // An absolute name makes the kernel ignore the folder. With AT_FDCWD the suffix is matched
  // against the name just as the caller gave it.
  return folder == AT_FDCWD || name[0] == '/' ? std::string(name) : PathOf(folder) + "/" + name;
}

bool HitsName(IoFault::Kind kind, int folder, const char* name) {
  return current.kind == kind && EndsWith(PathIn(folder, name), current.nameSuffix);
}

bool Hits(IoFault::Kind kind, int fd) {
  if (current.kind != kind) return false;
  // A nameless file has no path a test could know beforehand, so its descriptor is compared
  // instead. With `nameless` at 0 or more, nameSuffix plays no part here.
  if (current.nameless >= 0) return fd == namelessTarget.load();
  return EndsWith(PathOf(fd), current.nameSuffix);
}

}  // namespace

void SetIoFault(const IoFault& fault) {
  current = fault;
  failures = 0;
  namelessMade = 0;
  namelessTarget = -1;
}

// The count of failures stays, so a test can clear the fault first and ask FailedIoCalls
// afterwards.
void ClearIoFault() {
  current = {};
  namelessTarget = -1;
}

int FailedIoCalls() { return failures.load(); }

}  // namespace quarnel::testing

using quarnel::testing::IoFault;

namespace {

// Counts a nameless file just made, and marks it when it is the one the
// fault is for.
int CountNameless(int fd, int flags) {
  using namespace quarnel::testing;
  // O_TMPFILE includes the O_DIRECTORY bit, so only a comparison with the whole mask tells a
  // nameless file from a folder being opened.
  if (fd >= 0 && (flags & O_TMPFILE) == O_TMPFILE && current.kind != IoFault::Kind::None &&
      current.kind != IoFault::Kind::MakeFails) {  // counted as it is tried
    if (namelessMade++ == current.nameless) namelessTarget = fd;
  }
  return fd;
}

// The caller passes a mode only with these flags; reading it from the variable arguments otherwise
// would be undefined.
bool TakesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

}  // namespace

extern "C" int __wrap_open(const char* path, int flags, ...) {
  int mode = 0;
  if (TakesMode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, int);
    va_end(args);
  }
  return CountNameless(__real_open(path, flags, mode), flags);
}

extern "C" int __wrap_openat(int folder, const char* path, int flags, ...) {
  int mode = 0;
  if (TakesMode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, int);
    va_end(args);
  }
  using namespace quarnel::testing;
  // The order of the conditions matters: the counter moves only for a nameless file while
  // MakeFails is set. With `nameless` = 1 the first such call sees 0 and goes through, the second
  // sees 1 and fails.
  if ((flags & O_TMPFILE) == O_TMPFILE && current.kind == IoFault::Kind::MakeFails &&
      namelessMade++ == current.nameless) {
    ++failures;
    errno = EMFILE;
    return -1;
  }
  // For a nameless file the path is that of the folder to make it in, so the suffix is not matched
  // against it.
  if ((flags & O_TMPFILE) != O_TMPFILE && HitsName(IoFault::Kind::OpenFails, folder, path)) {
    ++failures;
    errno = EIO;
    return -1;
  }
  return CountNameless(__real_openat(folder, path, flags, mode), flags);
}

extern "C" int __wrap_fstatat(int folder, const char* path, struct stat* info, int flags) {
  using namespace quarnel::testing;
  if (HitsName(IoFault::Kind::LookFails, folder, path)) {
    ++failures;
    errno = EIO;
    return -1;
  }
  return __real_fstatat(folder, path, info, flags);
}

extern "C" int __wrap_fsync(int fd) {
  using namespace quarnel::testing;
  struct stat info {};
  if (current.kind == IoFault::Kind::FolderSyncFails && ::fstat(fd, &info) == 0 &&
      S_ISDIR(info.st_mode)) {
    ++failures;
    errno = EIO;
    return -1;
  }
  return __real_fsync(fd);
}

extern "C" ssize_t __wrap_flistxattr(int fd, char* names, size_t size) {
  using namespace quarnel::testing;
  if (Hits(IoFault::Kind::ListAttributesFails, fd)) {
    ++failures;
    errno = EIO;
    return -1;
  }
  return __real_flistxattr(fd, names, size);
}

extern "C" ssize_t __wrap_read(int fd, void* data, size_t size) {
  using namespace quarnel::testing;
  if (Hits(IoFault::Kind::ReadFails, fd)) {
    ++failures;
    errno = EIO;
    return -1;
  }
  if (Hits(IoFault::Kind::ReadEndsEarly, fd)) {
    ++failures;
    return 0;
  }
  return __real_read(fd, data, size);
}

extern "C" ssize_t __wrap_write(int fd, const void* data, size_t size) {
  using namespace quarnel::testing;
  if (Hits(IoFault::Kind::WriteFails, fd)) {
    ++failures;
    errno = ENOSPC;
    return -1;
  }
  return __real_write(fd, data, size);
}

extern "C" int __wrap_rename(const char* from, const char* to) {
  using namespace quarnel::testing;
  if (current.kind == IoFault::Kind::RenameFails && EndsWith(to, current.nameSuffix)) {
    ++failures;
    errno = EIO;
    return -1;
  }
  return __real_rename(from, to);
}

extern "C" int __wrap_renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  using namespace quarnel::testing;
  if (HitsName(IoFault::Kind::RenameFails, toFolder, to)) {
    ++failures;
    errno = EIO;
    return -1;
  }
  return __real_renameat(fromFolder, from, toFolder, to);
}
