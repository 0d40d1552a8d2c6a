// Failing system calls on demand, for tests linked with
// -Wl,--wrap=open,--wrap=openat,--wrap=read,--wrap=write,--wrap=rename,
// --wrap=renameat,--wrap=fstatat,--wrap=fsync,--wrap=flistxattr: every
// open(), openat(), read(), write(), rename(), renameat(), fstatat(),
// fsync() and flistxattr() of the program goes through here, and the one
// fault that is set fails the calls on the file it names. CI runs as root,
// where permission bits stop nothing; this stops what it is told to.
#pragma once

#include <string>

namespace quarnel::testing {

struct IoFault {
  enum class Kind {
    None,
    ReadFails,      // read(): EIO
    ReadEndsEarly,  // read(): 0, as at the end of the file
    WriteFails,     // write(): ENOSPC, as on a full disk
    RenameFails,    // rename(), renameat(): EIO
    MakeFails,      // openat() of the nameless file: EMFILE, out of descriptors
    LookFails,      // fstatat() of a name in a folder: EIO
    OpenFails,      // openat() of a name in a folder: EIO
    ListAttributesFails,  // flistxattr(): EIO
    FolderSyncFails,      // fsync() of any folder (the name is not used): EIO
  };
  Kind kind = Kind::None;
  // The file: one opened by a path ending with `nameSuffix`, or else the
  // nameless file made `nameless`-th (from 0) after the fault was set.
  std::string nameSuffix;
  int nameless = -1;
};

// The order in which a run makes the nameless files of one output: the
// output, which takes the point lines as they come; the scalar lines'
// staging file; a second output where the first one's head turns out too
// short or too long for the number of points.
inline constexpr int kNamelessOutput = 0;
inline constexpr int kNamelessScalars = 1;
inline constexpr int kNamelessMovedOutput = 2;

void SetIoFault(const IoFault& fault);
void ClearIoFault();
// Calls failed since the fault was set.
int FailedIoCalls();

}  // namespace quarnel::testing
