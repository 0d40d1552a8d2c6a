#include "run_progress.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <system_error>

#include "display_text.h"
#include "path_parts.h"
#ifdef _WIN32
#include "win32_text.h"
#endif

RunProgress::RunProgress(std::vector<std::uint64_t> sizes, bool normalise)
    : sizes_(std::move(sizes)),
      normalise_(normalise),
      searched_(sizes_.size(), 0),
      converted_(sizes_.size(), 0),
      current_(static_cast<std::int32_t>(sizes_.size()) - 1),
      searching_(normalise) {}

void RunProgress::Read(const quarnel::ReadProgress& progress) {
  const auto i = static_cast<std::size_t>(progress.position);
  if (i >= sizes_.size()) return;
  if (searching_ && !progress.minimumSearch) {
    // The search is over: every file was read through once.
    searching_ = false;
    searched_ = sizes_;
  }
  current_ = progress.position;
  auto& done = progress.minimumSearch ? searched_ : converted_;
  done[i] = std::min(progress.bytesRead, sizes_[i]);
}

void RunProgress::FileConverted(std::int32_t position) {
  const auto i = static_cast<std::size_t>(position);
  if (i >= sizes_.size()) return;
  searching_ = false;
  searched_ = sizes_;
  converted_[i] = sizes_[i];
  ++filesDone_;
  current_ = position - 1;
}

std::uint64_t RunProgress::Done() const {
  return std::accumulate(searched_.begin(), searched_.end(), std::uint64_t{0}) * (normalise_ ? 1 : 0) +
         std::accumulate(converted_.begin(), converted_.end(), std::uint64_t{0});
}

int RunProgress::Percent() const {
  const std::uint64_t total =
      std::accumulate(sizes_.begin(), sizes_.end(), std::uint64_t{0}) * (normalise_ ? 2 : 1);
  if (total == 0) return sizes_.empty() ? 100 : static_cast<int>(filesDone_ * 100 / sizes_.size());
  return static_cast<int>(std::min<std::uint64_t>(100, Done() * 100 / total));
}

std::string RunProgress::Text(std::span<const std::string> paths) const {
  const std::size_t n = paths.size();
  if (current_ < 0 || static_cast<std::size_t>(current_) >= n) return {};
  const std::size_t k = n - static_cast<std::size_t>(current_);
  const std::string name = quarnel::ForDisplay(FileNameOf(paths[static_cast<std::size_t>(current_)]));
  const std::string counted = "file " + std::to_string(k) + " of " + std::to_string(n) + ": " + name;
  return searching_ ? "Finding the smallest x and y, " + counted : "Converting " + counted;
}

std::vector<std::uint64_t> FileSizes(std::span<const std::string> paths) {
  std::vector<std::uint64_t> sizes;
  for (const std::string& text : paths) {
#ifdef _WIN32
    const std::filesystem::path path(quarnel::win32::Widen(text));
#else
    const std::filesystem::path path(text);
#endif
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    const auto size = !error && std::filesystem::is_regular_file(status) ? std::filesystem::file_size(path, error) : 0;
    sizes.push_back(error ? 0 : size);
  }
  return sizes;
}
