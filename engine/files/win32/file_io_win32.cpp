// The file layer's system calls on Windows: files are opened by
// CreateFileW under their UTF-16 system path and handed to C run-time
// descriptors in binary mode, so that the rest of the layer reads and
// writes them as on POSIX systems.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "file_io_system.h"
#include "win32_handle.h"
#include "win32_text.h"

namespace quarnel {

namespace win32 {

int DescriptorOf(Handle handle) noexcept {
  if (!handle.IsOpen()) return -1;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_BINARY);
  if (fd >= 0) handle.Release();
  return fd;
}

HANDLE HandleOf(int fd) noexcept {
  return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

}  // namespace win32

namespace io {
namespace {

// One read or write of at most a DWORD's worth.
DWORD Chunk(std::size_t size) noexcept {
  return static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max() / 2));
}

OVERLAPPED At(std::uint64_t offset) noexcept {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// A read or write at an offset moves a synchronous handle's position on
// Windows: it is put back after.
class KeepPosition {
 public:
  explicit KeepPosition(HANDLE file) noexcept : file_(file) {
    kept_ = ::SetFilePointerEx(file_, LARGE_INTEGER{}, &position_, FILE_CURRENT) != 0;
  }
  ~KeepPosition() {
    if (kept_) ::SetFilePointerEx(file_, position_, nullptr, FILE_BEGIN);
  }
  KeepPosition(const KeepPosition&) = delete;
  KeepPosition& operator=(const KeepPosition&) = delete;

 private:
  HANDLE file_;
  LARGE_INTEGER position_{};
  bool kept_ = false;
};

}  // namespace

// Windows interrupts no read for a console control event: the run sees the
// stop at its next line. A read that another thread cancelled
// (CancelSynchronousIo, as the window does to stop a run that waits on a
// pipe) ends the file when the stop was asked for.
ssize_t ReadSome(int fd, char* data, std::size_t size, const CancelFlag* cancel) noexcept {
  if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return 0;
  const HANDLE file = win32::HandleOf(fd);
  DWORD got = 0;
  if (!::ReadFile(file, data, Chunk(size), &got, nullptr)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;  // the writer is gone
    if (error == ERROR_OPERATION_ABORTED && cancel != nullptr && cancel->load(std::memory_order_relaxed)) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool folder = ::GetFileInformationByHandle(file, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    errno = folder ? EISDIR : win32::ErrnoOf(error);
    return -1;
  }
  return static_cast<ssize_t>(got);
}

// A process without a standard input has no handle for it: told by the
// system itself.
void StandardInputWasClosed() noexcept {}

namespace os {

FileHandle OpenStandardInput(int& error) noexcept {
  error = 0;
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) {
    error = EBADF;
    return {};
  }
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (!::DuplicateHandle(::GetCurrentProcess(), input, ::GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    error = win32::LastErrno();
    return {};
  }
  return FileHandle(win32::DescriptorOf(win32::Handle(copy)));
}

std::int64_t PositionOf(int fd) noexcept {
  LARGE_INTEGER at{};
  const HANDLE file = win32::HandleOf(fd);
  if (::GetFileType(file) != FILE_TYPE_DISK ||
      !::SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT)) {
    return -1;
  }
  return at.QuadPart;
}

bool MoveTo(int fd, std::uint64_t offset) noexcept {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  return ::SetFilePointerEx(win32::HandleOf(fd), at, nullptr, FILE_BEGIN) != 0;
}

bool StampOf(int fd, FileStamp& stamp) noexcept {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(win32::HandleOf(fd), &info)) return false;
  const auto time = [](const FILETIME& t) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                     t.dwLowDateTime) * 100;
  };
  stamp = {(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
           time(info.ftLastWriteTime), 0};
  return true;
}

FileHandle OpenForReading(const char* path, int& error) noexcept {
  error = 0;
  try {
    // A folder opens too (backup semantics), as on POSIX systems, and its
    // first read fails with EISDIR.
    win32::Handle file(::CreateFileW(win32::SystemPath(path).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING,
                                     FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS,
                                     nullptr));
    if (!file.IsOpen()) {
      error = win32::LastErrno();
      return {};
    }
    FileHandle opened(win32::DescriptorOf(std::move(file)));
    if (!opened.IsOpen()) error = EMFILE;
    return opened;
  } catch (...) {
    error = ENOMEM;
    return {};
  }
}

int WriteAll(int fd, const char* data, std::size_t size, std::int64_t offset) noexcept {
  const HANDLE file = win32::HandleOf(fd);
  if (file == INVALID_HANDLE_VALUE) return EBADF;
  std::optional<KeepPosition> kept;
  if (offset >= 0) kept.emplace(file);
  while (size > 0) {
    DWORD written = 0;
    OVERLAPPED at = At(static_cast<std::uint64_t>(offset));
    if (!::WriteFile(file, data, Chunk(size), &written, offset >= 0 ? &at : nullptr)) {
      return win32::LastErrno();
    }
    if (written == 0) return EIO;
    data += written;
    size -= written;
    if (offset >= 0) offset += written;
  }
  return 0;
}

// No request of the kind: the flush before a file is placed waits for all.
void StartWriteback(int, std::uint64_t, std::uint64_t) noexcept {}

ssize_t ReadAt(int fd, char* data, std::size_t size, std::uint64_t offset) noexcept {
  const HANDLE file = win32::HandleOf(fd);
  const KeepPosition kept(file);
  OVERLAPPED at = At(offset);
  DWORD got = 0;
  if (!::ReadFile(file, data, Chunk(size), &got, &at)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_HANDLE_EOF) return 0;
    errno = win32::ErrnoOf(error);
    return -1;
  }
  return static_cast<ssize_t>(got);
}

bool IsRegularFile(int fd, std::uint64_t& size) noexcept {
  const HANDLE file = win32::HandleOf(fd);
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return true;
}

int Close(int fd) noexcept { return ::_close(fd) == 0 ? 0 : errno; }

}  // namespace os
}  // namespace io
}  // namespace quarnel
