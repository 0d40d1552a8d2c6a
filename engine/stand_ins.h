// Named stand-ins for nameless files: hidden `.quarnel-…` files, made
// exclusively in the output's folder where the file system cannot make
// nameless files (exFAT, many network shares), and the fresh names under
// which a finished output is linked before it is renamed into place.
//
// Each run holds an exclusive flock on every file of its own for as long as
// its descriptor is open, so that a stand-in in use can be told from one
// that a killed run (SIGKILL, a power cut) left behind: a later run in the
// folder removes those.
#pragma once

#include <string>

#include "file_io.h"

namespace quarnel::files {

// A hidden name nobody has used in any folder, most likely: random enough
// that two runs never pick the same.
std::string FreshStandInName();

// Whether `name` is a name FreshStandInName gives.
bool IsStandInName(std::string_view name) noexcept;

// Takes the lock that marks a file as in use by this run. Succeeds on a
// file nobody else has opened (a nameless file).
bool LockAsInUse(int fd) noexcept;

// Makes a stand-in in the folder, locked as in use, and sets `name` to its
// name; on failure the handle is closed and `error` holds the errno.
io::FileHandle MakeStandIn(int folderFd, std::string& name, int& error) noexcept;

// Removes the stand-ins in the folder that no run holds and that have not
// changed for a few seconds; looks at each folder once in a process.
void RemoveAbandonedStandIns(int folderFd) noexcept;

}  // namespace quarnel::files
