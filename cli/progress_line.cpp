/*
 * Redraws one terminal line in place from the run's reports. Update erases and rewrites the line
 * and sets drawn_, which tells Clear whether there is anything to erase. A stream that is no
 * terminal never gets a byte.
 */
#include "progress_line.h"

#include <unistd.h>

#include <algorithm>

#include "display_text.h"

namespace quarnel::cli {

namespace {
constexpr auto kQuietStart = std::chrono::milliseconds(500);
}

std::string ProgressText(const ReadProgress& progress, std::span<const std::string> paths) {
  const auto index = static_cast<std::size_t>(progress.position);
  // A fileSize of 0 gives 0 instead of a division by zero; 512 of 2048 bytes give 25, and more
  // bytes than fileSize stay at 100.
  const std::uint64_t percent =
      progress.fileSize == 0 ? 0
                             : std::min<std::uint64_t>(
                                   100, progress.bytesRead * 100 / progress.fileSize);
  return std::string(progress.minimumSearch ? "minimum search, " : "") + "file " +
         std::to_string(index + 1) + " of " + std::to_string(paths.size()) + ": " +
         (index < paths.size() ? ForDisplay(paths[index]) : std::string()) + ", " +
         std::to_string(percent) + " %";
}

// paths_ only views the caller's strings, so they must outlive this object.
ProgressLine::ProgressLine(std::FILE* stream, std::span<const std::string> paths)
    : stream_(stream),
      enabled_(::isatty(::fileno(stream)) != 0),
      paths_(paths),
      start_(std::chrono::steady_clock::now()) {}

void ProgressLine::Update(const ReadProgress& progress) {
  if (!enabled_ || std::chrono::steady_clock::now() - start_ < kQuietStart) return;
  std::fprintf(stream_, "\r\033[K%s", ProgressText(progress, paths_).c_str());
  std::fflush(stream_);
  drawn_ = true;
}

void ProgressLine::Clear() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stream_);
  std::fflush(stream_);
  drawn_ = false;
}

}  // namespace quarnel::cli
