// The one read of a descriptor that every reader of input data shares: the
// line reader and the gzip decompressor under it. Apart from file_io.h so
// that the decompressor needs nothing of the layer that uses it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>

namespace quarnel::io {

// Set from outside (a signal handler, another thread) to make a blocked or
// long read give up; the run checks it between lines.
using CancelFlag = std::atomic<bool>;

// read() that retries after a signal, unless the signal came to cancel
// (then it gives 0, as at the end of the file).
ssize_t ReadSome(int fd, char* data, std::size_t size, const CancelFlag* cancel) noexcept;

}  // namespace quarnel::io
