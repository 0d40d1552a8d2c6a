// Failing system calls on demand, for tests linked with
// -Wl,--wrap=open,--wrap=read,--wrap=write: every open(), read() and write()
// of the program goes through here, and the one fault that is set fails the
// calls on the file whose path ends with its name. CI runs as root, where
// permission bits stop nothing; this stops what it is told to.
#pragma once

#include <string>

namespace quarnel::testing {

struct IoFault {
  enum class Kind {
    None,
    OpenForReadingFails,  // open() without write access: EIO
    ReadFails,            // read(): EIO
    ReadEndsEarly,        // read(): 0, as at the end of the file
    WriteFails,           // write(): ENOSPC, as on a full disk
  };
  Kind kind = Kind::None;
  std::string nameSuffix;  // e.g. "/paraview_conv_xyz.tmp"
};

void SetIoFault(const IoFault& fault);
void ClearIoFault();
// Calls failed since the fault was set.
int FailedIoCalls();

}  // namespace quarnel::testing
