#include <windows.h>

#include "output_folder.h"
#include "win32_text.h"

namespace quarnel::files {

OutputFolder::OutputFolder(const std::string& path) {
  try {
    path_ = win32::SystemPath(path);
  } catch (...) {
    error_ = ENOMEM;
    return;
  }
  while (path_.size() > 1 && path_.back() == L'\\' && path_[path_.size() - 2] != L':') {
    path_.pop_back();
  }
  if (path_.ends_with(L'\\')) path_.pop_back();  // a drive's root: "C:"
  // Held without letting others delete it: the folder cannot be renamed or
  // removed while the output is made in it.
  folder_ = win32::Handle(::CreateFileW((path_ + L'\\').c_str(), FILE_LIST_DIRECTORY,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder_.IsOpen()) {
    error_ = win32::LastErrno();
    return;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(folder_.get(), &info)) {
    error_ = win32::LastErrno();
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error_ = ENOTDIR;
  }
}

void RemoveFrom(const OutputFolder& folder, const std::string& name) noexcept {
  if (!folder.IsOpen()) return;
  try {
    ::DeleteFileW((folder.path() + L'\\' + win32::Widen(name)).c_str());
  } catch (...) {
    // Out of memory for the name: the file stays.
  }
}

}  // namespace quarnel::files
