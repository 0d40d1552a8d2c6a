// The system boundary on Windows: paths are UTF-8 inside the program and
// UTF-16 for the system, made absolute and given the \\?\ prefix so that
// they may be longer than 260 characters; Win32 error codes become the
// errno values the rest of the program reports.
#pragma once

#include <string>
#include <string_view>

namespace quarnel::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// `path` as the system takes it: absolute, with "." and ".." resolved, "/"
// turned into "\", under the \\?\ (or \\?\UNC\) prefix that lifts the
// length limit.
std::wstring SystemPath(std::string_view path);

// The errno value closest to a Win32 error code (GetLastError()).
int ErrnoOf(unsigned long win32Error) noexcept;
// ErrnoOf(GetLastError()).
int LastErrno() noexcept;

}  // namespace quarnel::win32
