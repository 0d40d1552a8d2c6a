/*
 * Inspects what a run leaves behind: the text of one output, the bytes in a folder, leftover
 * temporary names and open descriptors. No state is kept between calls, so comparing a folder or a
 * descriptor count before and after a run is up to the caller. ShapeOf returns at the first
 * departure from the layout, with the fault set and no point lines. Both folder walks start from
 * Walkable, so on Windows the paths they return carry its prefix.
 */
#include "run_checks.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include "temp_dir.h"

namespace quarnel::testing {
namespace fs = std::filesystem;

namespace {

// A folder to walk through to any depth: on Windows under the long-path
// prefix, without which paths stop at 260 characters.
fs::path Walkable(const fs::path& folder) {
#ifdef _WIN32
  // Windows takes a prefixed path literally, so it must already be absolute and use backslashes.
  return fs::path(L"\\\\?\\" + fs::absolute(folder).make_preferred().wstring());
#else
  return folder;
#endif
}

}  // namespace

OutputShape ShapeOf(const std::string& output) {
  OutputShape shape;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < output.size();) {
    const std::size_t end = output.find("\r\n", at);
    if (end == std::string::npos) return {"last line has no CR LF", {}};
    lines.push_back(output.substr(at, end - at));
    at = end + 2;
  }
  // A normalised output names its minima between the DATASET and POINTS
  // lines; the rest is laid out as in any other.
  if (lines.size() > 7 && lines[4] == "FIELD FieldData 1") {
    if (lines[5] != "MinimaSubtracted 2 1 double") return {"line 6 is '" + lines[5] + "'", {}};
    shape.shift = lines[6];
    // With these three lines gone, the indices below hold for both kinds of output.
    lines.erase(lines.begin() + 4, lines.begin() + 7);
  }
  // The size is tested first because the subtraction is unsigned: 7 lines would wrap round to a
  // multiple of 4 and pass. With 19 lines n is 2: points at indices 5 and 6, cells at 8 and 9,
  // types at 11 and 12, scalars at 17 and 18.
  if (lines.size() < 11 || (lines.size() - 11) % 4 != 0) {
    return {"line count " + std::to_string(lines.size()) + " is not 11 + 4n", {}};
  }
  const std::size_t n = (lines.size() - 11) / 4;
  const std::string count = std::to_string(n);
  const std::pair<std::size_t, std::string> fixed[] = {
      {0, "# vtk DataFile Version 2.0"},
      {1, "loop"},
      {2, "ASCII"},
      {3, "DATASET UNSTRUCTURED_GRID"},
      {4, "POINTS " + count + " float"},
      {5 + n, "CELLS " + count + " " + std::to_string(2 * n)},
      {6 + 2 * n, "CELL_TYPES " + count},
      {7 + 3 * n, ""},
      {8 + 3 * n, "POINT_DATA " + count},
      {9 + 3 * n, "SCALARS Z_Value float 1"},
      {10 + 3 * n, "LOOKUP_TABLE default"},
  };
  for (const auto& [index, text] : fixed) {
    if (lines[index] != text) return {"line " + std::to_string(index + 1) + " is '" + lines[index] + "'", {}};
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (lines[6 + n + i] != "1 " + std::to_string(i)) return {"cell line " + std::to_string(i), {}};
    if (lines[7 + 2 * n + i] != "1 ") return {"cell type line " + std::to_string(i), {}};
    const std::string& point = lines[5 + i];
    // Compared as text, so an equal number spelled differently is a fault.
    if (point.substr(point.rfind(' ') + 1) != lines[11 + 3 * n + i]) {
      return {"scalar line " + std::to_string(i) + " is not the z of its point", {}};
    }
    shape.pointLines.push_back(point);
  }
  return shape;
}

FolderSnapshot Snapshot(const fs::path& folder) {
  FolderSnapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(Walkable(folder))) {
    if (entry.is_regular_file()) files[entry.path().string()] = ReadFile(entry.path().string());
  }
  return files;
}

std::vector<std::string> TemporaryFilesLeft(const fs::path& folder) {
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(Walkable(folder))) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".quarnel-")) left.push_back(entry.path().string());
  }
  return left;
}

std::size_t OpenDescriptorCount() {
#ifdef _WIN32
  DWORD handles = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &handles);
  return handles;
#else
  std::size_t count = 0;
  // The iterator's own descriptor is counted too; it cancels out when two counts are compared.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
#endif
}

}  // namespace quarnel::testing
