/*
 * Carries text, paths and error codes between the engine's UTF-8 and errno conventions and the
 * wide-character Win32 API. Paths are widened first, then made absolute and given the prefix that
 * lifts the MAX_PATH limit. Failures come back as the thread's last error, mapped to errno values.
 */
#include "win32_text.h"

#include <windows.h>

#include <cerrno>

namespace quarnel::win32 {

std::wstring Widen(std::string_view utf8) {
  // The API fails on a length of 0, so empty text is answered here.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // With flags 0, malformed UTF-8 becomes U+FFFD instead of failing the call.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), n, nullptr, nullptr);
  return narrow;
}

std::wstring SystemPath(std::string_view path) {
  std::wstring wide = Widen(path);
  if (wide.starts_with(LR"(\\?\)")) return wide;
  // GetFullPathNameW works on the text alone, at any length.
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  // `needed` counts the terminating NUL, `n` does not: for C:\a they are 5 and 4.
  std::wstring full(needed, L'\0');
  const DWORD n = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // The current directory may have grown longer between the two calls.
  if (n == 0 || n >= needed) return wide;
  full.resize(n);
  if (full.starts_with(LR"(\\.\)")) return full;  // a device: no prefix
  // \\server\share becomes \\?\UNC\server\share.
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

// Codes not listed, ERROR_SUCCESS among them, give EIO.
int ErrnoOf(unsigned long win32Error) noexcept {
  switch (win32Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_BROKEN_PIPE:
      return EPIPE;
    case ERROR_OPERATION_ABORTED:
      return EINTR;
    default:
      return EIO;
  }
}

// Call straight after the failure: another API call may overwrite the thread's error.
int LastErrno() noexcept { return ErrnoOf(::GetLastError()); }

}  // namespace quarnel::win32
