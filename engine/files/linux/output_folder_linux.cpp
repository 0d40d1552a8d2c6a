#include "output_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quarnel::files {

OutputFolder::OutputFolder(const std::string& path) {
  // Read access lets the folder be synced; a folder that may be written and
  // entered but not listed is opened to look names up only.
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return;
  }
  fd_ = io::FileHandle(fd);
}

int SyncFolder(int folderFd) noexcept {
  if (::fsync(folderFd) == 0) return 0;
  // EBADF: opened to look names up only; EINVAL: a file system that keeps
  // no folders on a disk of its own.
  return errno == EBADF || errno == EINVAL ? 0 : errno;
}

void RemoveFrom(const OutputFolder& folder, const std::string& name) noexcept {
  if (folder.IsOpen()) ::unlinkat(folder.fd(), name.c_str(), 0);
}

}  // namespace quarnel::files
