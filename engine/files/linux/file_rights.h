// The rights of a file that an output replaces, carried over to the new
// file as editors and `sed -i` carry them: its owner and group where the
// user may set them, its mode bits, and its extended attributes (among
// them its ACLs). And the one file a run does not replace: one the user
// may not write, as `cp` refuses it.
#pragma once

#include <sys/stat.h>

namespace quarnel::files {

// Whether the regular file `name` in the folder is one the user may not
// write (read-only to its owner, or another's). Root may write any.
bool IsReadOnlyFile(int folderFd, const char* name) noexcept;

// Gives the new file `to` the rights of the regular file `name` in the
// folder, whose status is `old`. Owner and group are set as far as the
// user may; an extended attribute the user may not set (security.*,
// trusted.* to a user) or the file system does not keep is left out.
// Returns 0, or the errno of a failure that would leave the new file with
// other rights than the old one (an ACL the disk had no room for).
int CarryRights(int folderFd, const char* name, const struct stat& old, int to) noexcept;

// Gives the file `to`, made private (0600) while it was written, the mode
// any new file of this process gets: 0666 less the umask. Returns 0 or the
// errno of the failure.
int GiveNewFileRights(int to) noexcept;

}  // namespace quarnel::files
