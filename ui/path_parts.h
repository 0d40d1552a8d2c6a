// A path's folder and file name, as bytes: UTF-8 on Windows, whatever the
// file system holds elsewhere, so std::filesystem (which reads narrow
// strings in Windows' ANSI code page) is not asked.
#pragma once

#include <string>
#include <string_view>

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
