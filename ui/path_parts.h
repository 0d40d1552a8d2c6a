// A path's folder and file name, as bytes: UTF-8 on Windows, whatever the
// file system holds elsewhere; std::filesystem reads narrow strings in
// Windows' ANSI code page, so it is handed UTF-16 there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include "win32_text.h"
#endif

inline std::size_t LastSeparator(std::string_view path) {
#ifdef _WIN32
  return path.find_last_of("/\\");
#else
  return path.rfind('/');
#endif
}

inline std::string FileNameOf(std::string_view path) {
  const std::size_t at = LastSeparator(path);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

// The folder of a path as given; "." for a bare name.
inline std::string FolderOf(std::string_view path) {
  const std::size_t at = LastSeparator(path);
  if (at == std::string_view::npos) return ".";
  return std::string(path.substr(0, at == 0 ? 1 : at));
}

// A path made absolute against the current folder, as bytes again; as it
// was where the system cannot tell.
inline std::string AbsolutePath(const std::string& path) {
  std::error_code error;
#ifdef _WIN32
  const std::filesystem::path absolute = std::filesystem::absolute(quarnel::win32::Widen(path), error);
  return error ? path : quarnel::win32::Narrow(absolute.native());
#else
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.native();
#endif
}
