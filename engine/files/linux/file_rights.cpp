#include "file_rights.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"

namespace quarnel::files {
namespace {

// The old file, opened to read its attributes: by a descriptor where it may
// be read, else through /proc by one that only names it. Never through a
// link that took its place, never waiting on a FIFO that did.
class AttributeSource {
 public:
  AttributeSource(int folderFd, const char* name) noexcept {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    file_ = io::FileHandle(::openat(folderFd, name, O_RDONLY | kFlags));
    if (!file_.IsOpen() && errno == EACCES) {
      file_ = io::FileHandle(::openat(folderFd, name, O_PATH | kFlags));
      if (file_.IsOpen()) proc_ = "/proc/self/fd/" + std::to_string(file_.fd());
    }
    if (!file_.IsOpen()) error_ = errno;
  }
  [[nodiscard]] int fd() const noexcept { return file_.fd(); }
  // Why it could not be opened, or 0.
  [[nodiscard]] int error() const noexcept { return error_; }

  ssize_t List(char* names, std::size_t size) const noexcept {
    return proc_.empty() ? ::flistxattr(file_.fd(), names, size)
                         : ::listxattr(proc_.c_str(), names, size);
  }
  ssize_t Get(const char* name, char* value, std::size_t size) const noexcept {
    return proc_.empty() ? ::fgetxattr(file_.fd(), name, value, size)
                         : ::getxattr(proc_.c_str(), name, value, size);
  }

 private:
  io::FileHandle file_;
  std::string proc_;  // its path through /proc, where it was opened to name it only
  int error_ = 0;
};

// Reads what `call(buffer, size)` gives into `out`, growing it while the
// attribute grows under it. false with errno set on failure.
template <typename Call>
bool ReadGrowing(std::vector<char>& out, const Call& call) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t needed = call(nullptr, 0);
    if (needed < 0) return false;
    out.resize(static_cast<std::size_t>(needed));
    const ssize_t got = call(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// Whether a failure to set attribute `name` leaves the copy as good as the
// user can make it.
bool MaySkip(std::string_view name, int error) noexcept {
  if (name.starts_with("security.") || name.starts_with("trusted.")) return true;
  return error == EPERM || error == EACCES || error == EOPNOTSUPP;
}

int CopyAttributes(const AttributeSource& from, int to) {
  std::vector<char> names;
  if (!ReadGrowing(names, [&](char* b, std::size_t n) { return from.List(b, n); })) {
    return errno == EOPNOTSUPP ? 0 : errno;
  }
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size();) {
    const char* const name = names.data() + at;
    const std::string_view view(name);
    at += view.size() + 1;
    if (!ReadGrowing(value, [&](char* b, std::size_t n) { return from.Get(name, b, n); })) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return errno;
    }
    if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0 && !MaySkip(view, errno)) {
      return errno;
    }
  }
  return 0;
}

// The process's umask. The kernel tells it in /proc; elsewhere it can only
// be read by setting it, for a moment in which a file made by another
// thread would get the narrowest rights, never wider ones.
mode_t CurrentUmask() noexcept {
  const io::FileHandle status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  char text[4096];
  const ssize_t size = status.IsOpen() ? ::read(status.fd(), text, sizeof text - 1) : -1;
  if (size > 0) {
    text[size] = '\0';
    if (const char* line = std::strstr(text, "\nUmask:")) {
      return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8)) & 0777;
    }
  }
  const mode_t mask = ::umask(0777);
  ::umask(mask);
  return mask;
}

}  // namespace

int GiveNewFileRights(int to) noexcept {
  return ::fchmod(to, 0666 & ~CurrentUmask()) == 0 ? 0 : errno;
}

bool IsReadOnlyFile(int folderFd, const char* name) noexcept {
  return ::faccessat(folderFd, name, W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

int CarryRights(int folderFd, const char* name, const struct stat& old, int to) noexcept {
  // Owner and group first: a change of owner clears the set-id bits of the
  // mode. Only a privileged run may give a file away; a user may still
  // give it a group of the user's own.
  if (::fchown(to, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] const int grouped = ::fchown(to, static_cast<uid_t>(-1), old.st_gid);
  }
  const AttributeSource source(folderFd, name);
  // Gone, or a link in its place (ELOOP): no longer the file whose rights
  // were asked for. Any other failure would drop its attributes.
  if (const int error = source.error(); error != 0 && error != ENOENT && error != ELOOP) {
    return error;
  }
  if (source.fd() >= 0) {
    struct stat opened {};
    if (::fstat(source.fd(), &opened) != 0) return errno;
    // Only the file that was looked at, not one that took its name since.
    if (opened.st_dev == old.st_dev && opened.st_ino == old.st_ino) {
      try {
        if (const int error = CopyAttributes(source, to); error != 0) return error;
      } catch (const std::bad_alloc&) {
        return ENOMEM;
      }
    }
  }
  // The mode last: it agrees with an ACL just copied, and keeps set-id bits.
  if (::fchmod(to, old.st_mode & 07777) != 0) return errno;
  return 0;
}

}  // namespace quarnel::files
