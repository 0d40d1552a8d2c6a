#include <windows.h>

#include <cerrno>
#include <string>

#include "file_policy.h"
#include "stand_ins.h"
#include "win32_handle.h"
#include "win32_text.h"

namespace quarnel::files {
namespace {

// Whether the system deletes the file when its last handle closes. A file
// made with FILE_FLAG_DELETE_ON_CLOSE could never be kept; this can be
// taken back.
bool SetDeleteOnClose(HANDLE file, bool remove) noexcept {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// Takes away the hidden attribute the stand-in was made with.
bool Unhide(HANDLE file) noexcept {
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) return false;
  basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != 0;
}

Occupant OccupantOfAttributes(DWORD attributes) noexcept {
  if (attributes == INVALID_FILE_ATTRIBUTES) return Occupant::Nothing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Occupant::Other;
  return Occupant::ReplaceableFile;
}

}  // namespace

// Windows makes no nameless files: every file is a stand-in.
void AnonymousFile::UseNameless(bool) noexcept {}

AnonymousFile::AnonymousFile(const OutputFolder& folder, Kind kind) {
  if (!folder.IsOpen()) {
    error_ = folder.error();
    return;
  }
  try {
    folder_ = folder.path();
    std::string name;
    file_ = MakeStandIn(folder_, kind == Kind::Staging, name, error_);
    if (!file_.IsOpen() || kind == Kind::Staging) return;
    name_ = std::move(name);
    // Gone with the process, however it ends, until it is put in place.
    // Where the disposition cannot be set, a later run removes the stand-in.
    SetDeleteOnClose(win32::HandleOf(file_.fd()), true);
  } catch (...) {
    error_ = ENOMEM;
  }
}

void AnonymousFile::Drop() noexcept {
  file_.Close();
  if (!name_.empty()) {
    try {
      ::DeleteFileW((folder_ + L'\\' + win32::Widen(name_)).c_str());
    } catch (...) {
    }
  }
  name_.clear();
}

int AnonymousFile::PlaceAt(const std::string& path, bool replace) noexcept {
  if (!file_.IsOpen() || name_.empty()) return EBADF;
  try {
    const std::wstring target = folder_ + L'\\' + win32::Widen(NameOf(path));
    const std::wstring staged = folder_ + L'\\' + win32::Widen(name_);
    DWORD old = ::GetFileAttributesW(target.c_str());
    if (replace && old != INVALID_FILE_ATTRIBUTES) {
      if ((old & FILE_ATTRIBUTE_DIRECTORY) != 0) return EEXIST;
      if ((old & FILE_ATTRIBUTE_READONLY) != 0) return EACCES;
    }
    // The data is on the disk before any name leads to it.
    const HANDLE file = win32::HandleOf(file_.fd());
    if (!::FlushFileBuffers(file)) return win32::LastErrno();
    if (!Unhide(file)) return win32::LastErrno();
    // From here a process killed before the move leaves the stand-in,
    // which a later run removes.
    if (!SetDeleteOnClose(file, false)) return win32::LastErrno();  // it still goes on close
    file_.Close();
    BOOL placed = FALSE;
    if (!replace) {
      placed = ::MoveFileExW(staged.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    } else if (old != INVALID_FILE_ATTRIBUTES) {
      // The old file's security, attributes and streams go over to the new.
      placed = ::ReplaceFileW(target.c_str(), staged.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
      // Gone meanwhile, or removed by ReplaceFileW itself before it failed
      // to move the new file in (ERROR_UNABLE_TO_MOVE_REPLACEMENT): the new
      // file, still under its own name, is moved in below.
      if (!placed && ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        old = INVALID_FILE_ATTRIBUTES;
      }
    }
    if (replace && old == INVALID_FILE_ATTRIBUTES) {
      placed = ::MoveFileExW(staged.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!placed) {
      const int error = win32::LastErrno();
      // The new file goes only while an old one stands at the path: where
      // none is left, it is the one copy of the result.
      if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) ::DeleteFileW(staged.c_str());
      name_.clear();
      return error;
    }
    name_.clear();
    return 0;
  } catch (...) {
    return ENOMEM;
  }
}

Occupant OccupantOf(const std::string& path) noexcept {
  try {
    return OccupantOfAttributes(::GetFileAttributesW(win32::SystemPath(path).c_str()));
  } catch (...) {
    return Occupant::Nothing;
  }
}

Occupant OccupantOf(const OutputFolder& folder, const std::string& path) noexcept {
  try {
    const DWORD attributes =
        ::GetFileAttributesW((folder.path() + L'\\' + win32::Widen(NameOf(path))).c_str());
    const Occupant occupant = OccupantOfAttributes(attributes);
    if (occupant == Occupant::ReplaceableFile && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      return Occupant::ReadOnlyFile;
    }
    return occupant;
  } catch (...) {
    return Occupant::Nothing;
  }
}

}  // namespace quarnel::files
