// What a run may write, replace, refuse and remove, in one place.
//
// - A path is refused, and nothing of it touched, when it cannot be named
//   (too short, also before a last ".gz"; too long; a NUL), when its output
//   would be the input itself or another listed input, or, in a normalising
//   run that reads every file twice, when it is a pipe, a device or a
//   socket.
// - Staging data lives in anonymous files in the output's folder: no name,
//   so no other run, link or file can ever meet it, and the kernel frees it
//   when the descriptor closes, however the process ends.
// - An output is written to an anonymous file in its folder and put at its
//   path only once it is complete, by linking it under a fresh name and
//   renaming that over the old file. Whatever stood at the path before (a
//   file, a symbolic or hard link) is replaced, never written through, and
//   stays byte for byte as it was when the output is not put in place.
// - Only regular files and links are ever replaced; nothing else is removed.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "file_io.h"

namespace quarnel::files {

// The output path of an input path: its last four characters replaced by
// ".vtk", so the output lies in the input's folder. A last ".gz" is dropped
// first: "scan.xyz.gz" gives "scan.vtk", as "scan.xyz" does.
std::string OutputPathFor(const std::string& inputPath);

// Decides which listed paths a run refuses.
class Refusals {
 public:
  Refusals(std::span<const std::string> paths, bool normalize);

  // Why path i is not converted, or empty when it is.
  [[nodiscard]] const std::string& Of(std::size_t i) const { return reasons_[i]; }

 private:
  std::vector<std::string> reasons_;
};

// An anonymous file in a folder. Where the file system cannot make one, a
// freshly named file stands in; a staging file loses that name at once, an
// output keeps it until it is put in place or dropped.
class AnonymousFile {
 public:
  enum class Kind { Staging, Output };
  // Whether the nameless kind is tried first; tests turn it off to check the
  // named stand-in.
  static void UseNameless(bool use) noexcept;

  AnonymousFile() = default;
  // Creates the file in `folder`; on failure fd() is negative and error()
  // tells why.
  AnonymousFile(const std::string& folder, Kind kind);
  AnonymousFile(AnonymousFile&& other) noexcept { *this = std::move(other); }
  AnonymousFile& operator=(AnonymousFile&& other) noexcept;
  AnonymousFile(const AnonymousFile&) = delete;
  AnonymousFile& operator=(const AnonymousFile&) = delete;
  ~AnonymousFile() { Drop(); }

  [[nodiscard]] int fd() const noexcept { return file_.fd(); }
  [[nodiscard]] int error() const noexcept { return error_; }

  // Closes the file and removes its stand-in name, if it has one.
  void Drop() noexcept;

  // Gives the file a name in its folder, `path`; it must lie in the folder
  // the file was made in. With `replace`, whatever stood there is replaced
  // and the mode bits (and, where allowed, the owner) of a regular file
  // there are kept; without, nothing that exists at `path` is touched and
  // placing fails with EEXIST. Returns 0 or the errno of the failure, in
  // which case the file stays anonymous.
  int PlaceAt(const std::string& path, bool replace) noexcept;

 private:
  io::FileHandle file_;
  std::string name_;  // the stand-in's name while it has one
  std::string folder_;
  int error_ = 0;
};

// The folder part of a path ("." for a bare name), for AnonymousFile.
std::string FolderOf(const std::string& path);

// Whether a regular file, a link or anything at all stands at `path`.
enum class Occupant { Nothing, ReplaceableFile, Other };
Occupant OccupantOf(const std::string& path) noexcept;

}  // namespace quarnel::files
