#include "output_target.h"

#include <cstring>

namespace quarnel::files {

std::string RefusalOf(const OutputFolder& folder, const std::string& path) {
  switch (OccupantOf(folder, path)) {
    case Occupant::Other: return path + " exists and is not a regular file; it was not replaced";
    case Occupant::ReadOnlyFile: return path + " is read-only";  // as cp leaves it
    case Occupant::Nothing:
    case Occupant::ReplaceableFile:
    // Not to be told now (an I/O error): placing the output meets it and
    // says what it was.
    case Occupant::Unknown: break;
  }
  return {};
}

std::string CannotCreate(const std::string& path, const std::string& folder, int error) {
  return "cannot create output " + path + " in folder " + folder + ": " + std::strerror(error);
}

}  // namespace quarnel::files
