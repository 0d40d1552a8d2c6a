// Checks that every run under a fault must pass: the outputs that were
// written are well formed, no input changed, no temporary file and no open
// descriptor is left behind.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quarnel::testing {

// An output file taken apart: its point lines, or what is wrong with it
// (the line count is not 11 + 4n, a count disagrees, a line is out of place).
struct OutputShape {
  std::string fault;  // empty when well formed
  std::vector<std::string> pointLines;
  std::string shift;  // the line of a normalised output's minima, if any
};
OutputShape ShapeOf(const std::string& output);

// Every regular file under `folder`, by path, with its bytes.
using FolderSnapshot = std::map<std::string, std::string>;
FolderSnapshot Snapshot(const std::filesystem::path& folder);

// Names under `folder` that a run may have made for a moment and must
// never leave: the names of outputs on their way to their place.
std::vector<std::string> TemporaryFilesLeft(const std::filesystem::path& folder);

// Descriptors open in this process (on Windows: its handles).
std::size_t OpenDescriptorCount();

}  // namespace quarnel::testing
