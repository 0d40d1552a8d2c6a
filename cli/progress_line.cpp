#include "progress_line.h"

#include <unistd.h>

namespace quarnel::cli {

namespace {
constexpr auto kQuietStart = std::chrono::milliseconds(500);
}

ProgressLine::ProgressLine(std::FILE* stream, std::size_t fileCount)
    : stream_(stream),
      enabled_(::isatty(::fileno(stream)) != 0),
      fileCount_(fileCount),
      start_(std::chrono::steady_clock::now()) {}

void ProgressLine::Update(const ReadProgress& progress) {
  if (!enabled_ || std::chrono::steady_clock::now() - start_ < kQuietStart) return;
  const unsigned percent =
      progress.fileSize == 0
          ? 0
          : static_cast<unsigned>(std::min<std::uint64_t>(
                100, progress.bytesRead * 100 / progress.fileSize));
  std::fprintf(stream_, "\r\033[Kfile %zu of %zu%s, %u %%", done_ + 1, fileCount_,
               progress.minimumSearch ? " (minimum search)" : "", percent);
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
