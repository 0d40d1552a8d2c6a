// Outputs that go to a stream the converter was given rather than to a
// file it places: "-" (standard output) and, where the system has them, the
// names of open descriptors, /dev/stdout, /dev/stderr and /dev/fd/N. Such a
// name is never replaced by a file: the output is written into the stream.
#pragma once

#include <string_view>

namespace quarnel::files {

// The descriptor `path` names as a stream, or -1 when it names a file.
int StreamOfOutput(std::string_view path) noexcept;

}  // namespace quarnel::files
