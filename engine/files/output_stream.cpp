/*
 * Maps an output path that means an already open descriptor to its number, and every other path to
 * -1.
 */
#include "output_stream.h"

#include <charconv>

namespace quarnel::files {

int StreamOfOutput(std::string_view path) noexcept {
  if (path == "-") return 1;
#ifndef _WIN32
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  constexpr std::string_view kDescriptors = "/dev/fd/";
  if (path.starts_with(kDescriptors) && path.size() > kDescriptors.size()) {
    const std::string_view number = path.substr(kDescriptors.size());
    int fd = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
    // The whole rest must be a number: "/dev/fd/3" gives 3, "/dev/fd/3x" or an overflowing number
    // -1.
    if (error == std::errc() && end == number.data() + number.size() && fd >= 0) return fd;
  }
#endif
  return -1;
}

}  // namespace quarnel::files
