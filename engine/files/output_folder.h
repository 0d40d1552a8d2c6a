// The folder an output goes to, opened once for the whole of that output.
// Every file of the output is made, looked at, linked and renamed relative
// to this descriptor, never by its path again: once the folder is open, a
// folder of the path renamed away and replaced by a link (by anyone who may
// write a parent) cannot send the output anywhere else. Windows has no
// calls relative to a folder: there the folder is held open, so that it
// can be neither renamed nor removed, and its files are named by its full
// system path.
#pragma once

#include <string>

#include "file_io.h"
#ifdef _WIN32
#include "win32_handle.h"
#endif

namespace quarnel::files {

class OutputFolder {
 public:
  // Opens `path` (following links as of now); on failure fd() is negative
  // and error() tells why.
  explicit OutputFolder(const std::string& path);

  [[nodiscard]] bool IsOpen() const noexcept { return error_ == 0; }
  [[nodiscard]] int error() const noexcept { return error_; }
#ifdef _WIN32
  // The folder's system path (\\?\...), without a separator at its end.
  [[nodiscard]] const std::wstring& path() const noexcept { return path_; }

 private:
  win32::Handle folder_;
  std::wstring path_;
#else
  [[nodiscard]] int fd() const noexcept { return fd_.fd(); }

 private:
  io::FileHandle fd_;
#endif
  int error_ = 0;
};

#ifndef _WIN32
// Makes the folder's entries (a link, a rename) last through a power cut.
// Returns 0, or the errno of a failed sync: the entry is in place, but may
// not outlast a power cut. A folder that could only be opened to look up
// names, or that a file system keeps on no disk, is not synced (0).
int SyncFolder(int folderFd) noexcept;
#endif

// Removes the file named `name` in `folder` (a name, not a path), relative
// to the folder as opened; what cannot be removed is left as it is.
void RemoveFrom(const OutputFolder& folder, const std::string& name) noexcept;

// The last part of a path: its name in its folder.
std::string NameOf(const std::string& path);

}  // namespace quarnel::files
