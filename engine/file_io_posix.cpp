// The file layer's system calls on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "file_io_system.h"

namespace quarnel::io {

ssize_t ReadSome(int fd, char* data, std::size_t size, const CancelFlag* cancel) noexcept {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return 0;
  }
}

namespace os {

// Follows links. A FIFO's open waits for its writer, as `cat` does; a
// signal ends the wait with EINTR, for the caller to tell a stop from a
// signal that came for another reason.
FileHandle OpenForReading(const char* path, int& error) noexcept {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  error = fd < 0 ? errno : 0;
  return FileHandle(fd);
}

int WriteAll(int fd, const char* data, std::size_t size, std::int64_t offset) noexcept {
  while (size > 0) {
    const ssize_t n = offset < 0 ? ::write(fd, data, size)
                                 : ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
    if (offset >= 0) offset += n;
  }
  return 0;
}

ssize_t ReadAt(int fd, char* data, std::size_t size, std::uint64_t offset,
               bool inMemoryOnly) noexcept {
  if (!inMemoryOnly) return ::pread(fd, data, size, static_cast<off_t>(offset));
  iovec part{data, size};
  return ::preadv2(fd, &part, 1, static_cast<off_t>(offset), RWF_NOWAIT);
}

bool IsRegularFile(int fd, std::uint64_t& size) noexcept {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

int Close(int fd) noexcept { return ::close(fd) == 0 ? 0 : errno; }

}  // namespace os
}  // namespace quarnel::io
