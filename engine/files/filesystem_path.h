// Paths of the file layer (UTF-8 text) as std::filesystem takes them, and
// back: on Windows a narrow path would be read in the ANSI code page.
#pragma once

#include <filesystem>
#include <string>

namespace quarnel::files {

inline std::filesystem::path FsPath(const std::string& path) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
  return std::filesystem::path(path);
#endif
}

// With '/' between the parts, on every system.
inline std::string GenericUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace quarnel::files
