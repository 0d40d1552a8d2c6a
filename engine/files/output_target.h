// What every output format says of the path it is to be put at, in the
// same words: a path it may not replace, and an output it cannot make.
#pragma once

#include <string>

#include "file_policy.h"
#include "output_folder.h"

namespace quarnel::files {

// Why no output may be put at `path` in its opened folder (something
// other than a file stands there, or a file the user may not write), or
// empty when one may.
std::string RefusalOf(const OutputFolder& folder, const std::string& path);

// An output that could not be made: named with its folder, where the cause
// (no such folder, no right to write in it) most often lies.
std::string CannotCreate(const std::string& path, const std::string& folder, int error);

}  // namespace quarnel::files
