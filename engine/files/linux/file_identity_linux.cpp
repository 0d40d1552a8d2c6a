#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "case_folding.h"
#include "file_identity.h"

namespace quarnel::files {

std::optional<FileId> IdOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileId> EntryIdOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::vector<std::string> LinkChainOf(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the kernel follows them
  std::vector<std::string> chain{path};
  for (int hop = 0; hop < kMostLinks; ++hop) {
    const std::string& at = chain.back();
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) break;
    target.resize(static_cast<std::size_t>(length));
    // A relative target is taken from the link's own folder.
    const std::size_t slash = at.rfind('/');
    if (target.front() != '/' && slash != std::string::npos) target.insert(0, at, 0, slash + 1);
    chain.push_back(std::move(target));
  }
  return chain;
}

bool IsStreamOrDevice(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// FAT, exFAT, NTFS and shares mounted here fold every letter of Unicode,
// one code point to one.
std::string FoldedName(std::string_view name) { return FoldedCase(name); }

}  // namespace quarnel::files
