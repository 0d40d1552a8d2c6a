/*
 * Turns read reports and finished files into a percentage and a sentence. Read and FileConverted
 * update per-file byte counts and done flags for two passes, the search and the conversion;
 * Percent and Text only read that state. Files are expected from the last position down to the
 * first.
 */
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

// The other vectors take their length from sizes_, so it must stay the first member declared. An
// empty list makes current_ -1, for which Text returns nothing.
RunProgress::RunProgress(std::vector<std::uint64_t> sizes, bool normalise)
    : sizes_(std::move(sizes)),
      normalise_(normalise),
      searched_(sizes_.size(), 0),
      converted_(sizes_.size(), 0),
      searchedDone_(sizes_.size(), !normalise),
      convertedDone_(sizes_.size(), false),
      current_(static_cast<std::int32_t>(sizes_.size()) - 1),
      searching_(normalise) {}

void RunProgress::Read(const quarnel::ReadProgress& progress) {
  const auto i = static_cast<std::size_t>(progress.position);
  // A negative position becomes a huge unsigned number and is turned away here too.
  if (i >= sizes_.size()) return;
  if (searching_ && !progress.minimumSearch) {
    // The search is over: every file was read through once.
    searching_ = false;
    searched_ = sizes_;
    searchedDone_.assign(sizes_.size(), true);
  }
  current_ = progress.position;
  auto& read = progress.minimumSearch ? searched_ : converted_;
  // Capped, so that a file that has grown since it was measured cannot push the share above 1.
  read[i] = std::min(progress.bytesRead, sizes_[i]);
}

void RunProgress::FileConverted(std::int32_t position) {
  const auto i = static_cast<std::size_t>(position);
  if (i >= sizes_.size()) return;
  searching_ = false;
  searched_ = sizes_;
  searchedDone_.assign(sizes_.size(), true);
  converted_[i] = sizes_[i];
  convertedDone_[i] = true;
  // The next file is the one listed before; after position 0 this is -1 and Text falls silent.
  current_ = position - 1;
}

double RunProgress::Share(const std::vector<std::uint64_t>& read, const std::vector<bool>& done) const {
  if (sizes_.empty()) return 1.0;
  if (std::ranges::find(sizes_, std::uint64_t{0}) == sizes_.end()) {
    const auto total = std::accumulate(sizes_.begin(), sizes_.end(), std::uint64_t{0});
    return static_cast<double>(std::accumulate(read.begin(), read.end(), std::uint64_t{0})) /
           static_cast<double>(total);
  }
  // With sizes 0 and 200, the first done and 50 bytes of the second read, the share is (1 + 0.25)
  // / 2 = 0.625.
  double files = 0;
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    files += sizes_[i] == 0 ? (done[i] ? 1.0 : 0.0) : static_cast<double>(read[i]) / static_cast<double>(sizes_[i]);
  }
  return files / static_cast<double>(sizes_.size());
}

int RunProgress::Percent() const {
  const double converted = Share(converted_, convertedDone_);
  // Each pass counts for half: a finished search and a half-done conversion give 75.
  const double share = normalise_ ? (Share(searched_, searchedDone_) + converted) / 2 : converted;
  return std::clamp(static_cast<int>(share * 100), 0, 100);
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
    // A failed file_size returns the largest value, not 0, so the error must be checked.
    sizes.push_back(error ? 0 : size);
  }
  return sizes;
}
