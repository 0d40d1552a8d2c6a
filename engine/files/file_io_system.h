// What the file layer asks of the operating system, one implementation per
// system (file_io_posix.cpp, file_io_win32.cpp); the buffering and the
// cutting of lines around it (file_io.cpp) are the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file_io.h"

namespace quarnel::io::os {

// Opens an existing file for reading; on failure the handle is closed and
// `error` holds the errno.
FileHandle OpenForReading(const char* path, int& error) noexcept;

// A second descriptor of the process's standard input, sharing its
// position (what a shell's `head` left is read from where it stopped);
// EBADF when standard input is closed.
FileHandle OpenStandardInput(int& error) noexcept;

// The descriptor's position, or -1 where it has none (a pipe); and a move
// of it to `offset`.
std::int64_t PositionOf(int fd) noexcept;
bool MoveTo(int fd, std::uint64_t offset) noexcept;

// The stamp of an open file (file_io.h).
bool StampOf(int fd, FileStamp& stamp) noexcept;

// Writes all of `data`, at the descriptor's position or, with an `offset`,
// there without moving the position; 0 or the errno of the failure.
int WriteAll(int fd, const char* data, std::size_t size, std::int64_t offset = -1) noexcept;

// Starts writing the file's changed data from `settled` to `end` to its
// disk, after waiting for what was started below `settled`: a later sync
// finds little left to do, and no more than one step is ever on its way.
// Nothing where the system has no such request, and nothing said of a
// failure (the sync that follows tells every error).
void StartWriteback(int fd, std::uint64_t settled, std::uint64_t end) noexcept;

// Reads at `offset` without moving the position; -1 with errno on failure.
ssize_t ReadAt(int fd, char* data, std::size_t size, std::uint64_t offset) noexcept;

// Whether the descriptor is a regular file, and then its size.
bool IsRegularFile(int fd, std::uint64_t& size) noexcept;

// close(); 0 or the errno of the failure.
int Close(int fd) noexcept;

}  // namespace quarnel::io::os
