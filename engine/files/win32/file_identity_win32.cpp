#include <windows.h>

#include "file_identity.h"
#include "win32_handle.h"
#include "win32_text.h"

namespace quarnel::files {

namespace {

// Paths of the device namespace (\\.\pipe\name, \\.\COM1): opening one
// just to look at it would connect to the pipe or take the device.
bool InDeviceNamespace(const std::string& path) {
  return path.size() >= 4 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/') &&
         path[2] == '.' && (path[3] == '\\' || path[3] == '/');
}

// Opens `path` to look at it, without access to its data; a folder opens
// too (backup semantics). `flags` may add FILE_FLAG_OPEN_REPARSE_POINT.
win32::Handle OpenToLookAt(const std::string& path, DWORD flags = 0) {
  return win32::Handle(::CreateFileW(win32::SystemPath(path).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

std::optional<FileId> IdOfOpened(const std::string& path, DWORD flags) {
  if (InDeviceNamespace(path)) return std::nullopt;
  const win32::Handle file = OpenToLookAt(path, flags);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.IsOpen() || !::GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileId> IdOf(const std::string& path) { return IdOfOpened(path, 0); }

std::optional<FileId> EntryIdOf(const std::string& path) {
  return IdOfOpened(path, FILE_FLAG_OPEN_REPARSE_POINT);
}

// Symbolic links need a privilege on Windows and are rare there: a path is
// taken as the entry it names.
std::vector<std::string> LinkChainOf(const std::string& path) { return {path}; }

bool IsStreamOrDevice(const std::string& path) {
  if (InDeviceNamespace(path)) return true;
  const win32::Handle file = OpenToLookAt(path);
  return file.IsOpen() && ::GetFileType(file.get()) != FILE_TYPE_DISK;
}

// NTFS compares names by their upper case, for every letter of Unicode.
std::string FoldedName(std::string_view name) {
  std::wstring wide = win32::Widen(name);
  if (!wide.empty()) {
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                    static_cast<int>(wide.size()), wide.data(), static_cast<int>(wide.size()),
                    nullptr, nullptr, 0);
  }
  return win32::Narrow(wide);
}

}  // namespace quarnel::files
