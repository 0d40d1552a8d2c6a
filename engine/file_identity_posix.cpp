#include <sys/stat.h>

#include "case_folding.h"
#include "file_identity.h"

namespace quarnel::files {

std::optional<FileId> IdOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool IsStreamOrDevice(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// FAT, exFAT, NTFS and shares mounted here fold every letter of Unicode,
// one code point to one.
std::string FoldedName(std::string_view name) { return FoldedCase(name); }

}  // namespace quarnel::files
