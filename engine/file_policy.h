// What a run may write, replace, refuse and remove, in one place.
//
// - A path is refused, and nothing of it touched, when it cannot be named
//   (too long, a NUL), when its output would be the input itself or what
//   another listed input reads (whatever the case of its letters, also at
//   the end of a chain of links), when it leads to another path's output
//   that way, when another listed path would write the same output or is
//   the same file, or, in a normalising run that reads every file twice,
//   when it is a pipe, a device or a socket.
// - Staging data lives in anonymous files in the output's folder: no name,
//   so no other run, link or file can ever meet it, and the kernel frees it
//   when the descriptor closes, however the process ends.
// - An output is written to an anonymous file in its folder and put at its
//   path only once it is complete, by linking it under a fresh name and
//   renaming that over the old file. Whatever stood at the path before (a
//   file, a symbolic or hard link) is replaced, never written through, and
//   stays byte for byte as it was when the output is not put in place.
// - An output reaches the disk before it takes the old file's place, and
//   its folder is synced after: a power cut leaves the old file or the new.
// - Everything of an output happens relative to its folder's descriptor,
//   opened once; a replaced file passes its rights on to the new one; a
//   file the user may not write is not replaced.
// - Only regular files and links are ever replaced; nothing else is
//   removed, but for stand-ins that killed runs left behind.
// - On Windows, which has no nameless files, staging data and outputs are
//   hidden stand-ins (stand_ins.h) that the system deletes when they are
//   closed, however the process ends (FILE_FLAG_DELETE_ON_CLOSE; for an
//   output, a delete disposition taken back once it is complete). An output
//   takes an old file's place by ReplaceFileW, which keeps the old file's
//   security and attributes, or, where none stands, by MoveFileExW, written
//   through; a read-only file is not replaced.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"
#include "output_folder.h"

namespace quarnel::files {

// The output path of an input path, in the input's folder: its file name
// with the extension (from the last dot, not a leading one) replaced by
// ".vtk", or ".vtk" appended where there is none, after a ".gz" is dropped.
// "scan.xyz" -> "scan.vtk", "scan.xyz.gz" -> "scan.vtk", "pts" -> "pts.vtk".
std::string OutputPathFor(const std::string& inputPath);

// Decides which listed paths a run refuses.
class Refusals {
 public:
  // `outputs` holds the output path of each path.
  Refusals(std::span<const std::string> paths, std::span<const std::string> outputs,
           bool normalize);

  // Why path i is not converted, or empty when it is.
  [[nodiscard]] const std::string& Of(std::size_t i) const { return reasons_[i]; }

 private:
  std::vector<std::string> reasons_;
};

// An anonymous file in an output's folder. Where the file system cannot
// make one, a freshly named stand-in takes its place; a staging file loses
// that name at once, an output keeps it until it is put in place or
// dropped. Either kind is locked as in use while it is open (stand_ins.h).
class AnonymousFile {
 public:
  enum class Kind { Staging, Output };
  // Whether the nameless kind is tried first; tests turn it off to check the
  // named stand-in.
  static void UseNameless(bool use) noexcept;

  AnonymousFile() = default;
  // Creates the file in `folder`; on failure fd() is negative and error()
  // tells why.
  AnonymousFile(const OutputFolder& folder, Kind kind);
  AnonymousFile(AnonymousFile&& other) noexcept { *this = std::move(other); }
  AnonymousFile& operator=(AnonymousFile&& other) noexcept;
  AnonymousFile(const AnonymousFile&) = delete;
  AnonymousFile& operator=(const AnonymousFile&) = delete;
  ~AnonymousFile() { Drop(); }

  [[nodiscard]] int fd() const noexcept { return file_.fd(); }
  [[nodiscard]] int error() const noexcept { return error_; }

  // Closes the file and removes its stand-in name, if it has one.
  void Drop() noexcept;

  // Gives the file a name in its folder, the last part of `path`, once its
  // data is on the disk; the folder is synced after. With `replace`,
  // whatever stood there is replaced, and a regular file there passes on
  // its rights (file_rights.h) or, where the user may not write it, is
  // kept (EACCES); what cannot be looked at, or whose rights cannot be
  // read, is kept too. Without `replace`, nothing that exists at `path` is
  // touched and placing fails with EEXIST. Returns 0; or the errno of the
  // failure, in which case the file stays anonymous and the path as it
  // was; or, where the file is in place but its folder could not be
  // synced, PlacedWithoutSync(errno).
  int PlaceAt(const std::string& path, bool replace) noexcept;

 private:
  io::FileHandle file_;
#ifdef _WIN32
  std::wstring folder_;  // the output folder's system path
#else
  int LinkUnderFreshName(std::string& name) noexcept;

  io::FileHandle folder_;  // the output folder's descriptor, for this file
#endif
  std::string name_;  // the stand-in's name while it has one
  int error_ = 0;
};

// What PlaceAt returns where the file was put in place but its folder
// could not be synced (`error`): the new name may not outlast a power cut.
constexpr int PlacedWithoutSync(int error) noexcept { return -error; }
constexpr bool IsPlacedWithoutSync(int placed) noexcept { return placed < 0; }
constexpr int SyncErrorOf(int placed) noexcept { return -placed; }

// The folder part of a path ("." for a bare name), for AnonymousFile.
std::string FolderOf(const std::string& path);

// Whether a regular file, a link or anything at all stands at `path`, or
// whether that cannot be told (an I/O error); and, looked up in the folder,
// whether a file there is one the user may not write.
enum class Occupant { Nothing, ReplaceableFile, ReadOnlyFile, Other, Unknown };
Occupant OccupantOf(const std::string& path) noexcept;
Occupant OccupantOf(const OutputFolder& folder, const std::string& path) noexcept;

}  // namespace quarnel::files
