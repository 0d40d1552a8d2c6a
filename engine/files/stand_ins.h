// Named stand-ins for nameless files: hidden `.quarnel-…` files, made
// exclusively in the output's folder where the file system cannot make
// nameless files (exFAT, many network shares, every folder on Windows), and
// the fresh names under which a finished output is linked before it is
// renamed into place.
//
// Each run holds an exclusive flock on every file of its own for as long as
// its descriptor is open, so that a stand-in in use can be told from one
// that a killed run (SIGKILL, a power cut) left behind: a later run of the
// same user in the folder removes those, never another user's files, and
// spends at most a few milliseconds on a folder. On Windows the lock is the sharing mode: a file
// opened without FILE_SHARE_DELETE cannot be removed while it is open.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "file_io.h"

namespace quarnel::files {

// A stand-in unchanged for this long is no file being made right now.
inline constexpr std::time_t kStandInAbandonedAfterSeconds = 5;

// The most time a run spends looking for abandoned stand-ins in one folder:
// a folder that others filled with names (a shared /tmp) must not slow a
// run down; what is not looked at this time waits for a later run.
inline constexpr std::chrono::milliseconds kStandInCleanupBudget{10};

// A hidden name nobody has used in any folder, most likely: random enough
// that two runs never pick the same.
std::string FreshStandInName();

// 64 bits from the system's random source (stand_ins_*.cpp).
std::uint64_t RandomBits() noexcept;

// Whether `name` is a name FreshStandInName gives.
bool IsStandInName(std::string_view name) noexcept;

#ifdef _WIN32
// Makes a stand-in in the folder (its system path), open for reading and
// writing and shared for reading only, and sets `name` to its name; with
// `vanishing`, the system deletes it when it is closed, however the
// process ends. On failure the handle is closed and `error` holds the errno.
io::FileHandle MakeStandIn(const std::wstring& folder, bool vanishing, std::string& name,
                           int& error) noexcept;

// Removes the stand-ins in the folder that no run holds open and that have
// not changed for a few seconds; looks at each folder once in a process,
// for kStandInCleanupBudget at most.
void RemoveAbandonedStandIns(const std::wstring& folder) noexcept;
#else
// Takes the lock that marks a file as in use by this run. Succeeds on a
// file nobody else has opened (a nameless file); on failure errno tells why.
bool LockAsInUse(int fd) noexcept;

// Makes a stand-in in the folder, locked as in use, and sets `name` to its
// name; on failure the handle is closed and `error` holds the errno.
io::FileHandle MakeStandIn(int folderFd, std::string& name, int& error) noexcept;

// Removes the stand-ins in the folder that belong to this user, that no
// run holds and that have not changed for a few seconds; looks at each
// folder once in a process, for kStandInCleanupBudget at most.
void RemoveAbandonedStandIns(int folderFd) noexcept;
#endif

}  // namespace quarnel::files
