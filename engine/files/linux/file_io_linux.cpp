// The file layer's system calls on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "file_io_system.h"

namespace quarnel::io {

// Returns 0 both at the end of the data and when a signal interrupts the read with `cancel` set,
// so a caller has to look at the flag to tell them apart, as GzipInput::Inflate does. The flag is
// looked at only after EINTR; other failures return -1 with errno kept.
ssize_t ReadSome(int fd, char* data, std::size_t size, const CancelFlag* cancel) noexcept {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return 0;
  }
}

namespace {

std::atomic<bool> standardInputClosed{false};

}  // namespace

void StandardInputWasClosed() noexcept { standardInputClosed = true; }

namespace os {

// Follows links. A FIFO's open waits for its writer, as `cat` does; a
// signal ends the wait with EINTR, for the caller to tell a stop from a
// signal that came for another reason.
FileHandle OpenForReading(const char* path, int& error) noexcept {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  error = fd < 0 ? errno : 0;
  return FileHandle(fd);
}

// Once standard input is marked closed, descriptor 0 is not touched, as a later open may have been
// given that number.
FileHandle OpenStandardInput(int& error) noexcept {
  if (standardInputClosed) {
    error = EBADF;
    return {};
  }
  // A duplicate, so that closing the handle leaves descriptor 0 open; both share one file
  // position.
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  error = fd < 0 ? errno : 0;
  return FileHandle(fd);
}

// Gives -1 where there is no position, as on a pipe.
std::int64_t PositionOf(int fd) noexcept {
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

bool MoveTo(int fd, std::uint64_t offset) noexcept {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool StampOf(int fd, FileStamp& stamp) noexcept {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  const auto ns = [](const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  stamp = {static_cast<std::uint64_t>(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
  return true;
}

// A negative `offset` writes at the descriptor's own position; otherwise pwrite leaves that
// position alone. If 4 of 10 bytes for offset 100 are written, the loop goes on with 6 at 104.
int WriteAll(int fd, const char* data, std::size_t size, std::int64_t offset) noexcept {
  while (size > 0) {
    const ssize_t n = offset < 0 ? ::write(fd, data, size)
                                 : ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Without progress the loop would never end.
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
    if (offset >= 0) offset += n;
  }
  return 0;
}

void StartWriteback(int fd, std::uint64_t settled, std::uint64_t end) noexcept {
#ifdef __linux__
  // A length of 0 would mean up to the end of the file, hence both checks.
  if (settled > 0) {
    (void)::sync_file_range(fd, 0, static_cast<off_t>(settled), SYNC_FILE_RANGE_WAIT_BEFORE);
  }
  if (end > settled) {
    (void)::sync_file_range(fd, static_cast<off_t>(settled), static_cast<off_t>(end - settled),
                            SYNC_FILE_RANGE_WRITE);
  }
#else
  (void)fd;
  (void)settled;
  (void)end;
#endif
}

// One attempt: may give fewer bytes than asked, or fail with EINTR.
ssize_t ReadAt(int fd, char* data, std::size_t size, std::uint64_t offset) noexcept {
  return ::pread(fd, data, size, static_cast<off_t>(offset));
}

// `size` is set only when the answer is true.
bool IsRegularFile(int fd, std::uint64_t& size) noexcept {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

int Close(int fd) noexcept { return ::close(fd) == 0 ? 0 : errno; }

}  // namespace os
}  // namespace quarnel::io
