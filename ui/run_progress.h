// How far a run has come, by the bytes of all its files: each file is read
// once to convert it and, when normalising, once before that in the search
// for the minima. Where a file's size is unknown (a pipe), every file counts
// alike instead, such a file as done or not.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert_files.h"

class RunProgress {
 public:
  // `sizes`: of each listed file, 0 where unknown.
  RunProgress(std::vector<std::uint64_t> sizes, bool normalise);

  void Read(const quarnel::ReadProgress& progress);
  void FileConverted(std::int32_t position);

  int Percent() const;
  // "file k of n", k counting in the run's order (the last listed first);
  // during the search for the minima the sentence says so.
  std::string Text(std::span<const std::string> paths) const;

 private:
  // The share of one pass over the files done, from 0 to 1.
  double Share(const std::vector<std::uint64_t>& read, const std::vector<bool>& done) const;

  std::vector<std::uint64_t> sizes_;
  bool normalise_;
  std::vector<std::uint64_t> searched_, converted_;  // bytes, per file
  std::vector<bool> searchedDone_, convertedDone_;
  std::int32_t current_;
  bool searching_;
};

// The sizes of `paths` as the file system tells them, 0 where it cannot.
std::vector<std::uint64_t> FileSizes(std::span<const std::string> paths);
