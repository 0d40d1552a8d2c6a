// The system's common open dialog, as START shows it: any number of files,
// typed names of files that do not exist taken as they stand.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The full paths chosen (UTF-8), with the process left in their folder;
// nothing when cancelled. Throws std::runtime_error when the dialog fails.
std::optional<std::vector<std::string>> RunOpenDialog(HWND parent, std::string_view fileName,
                                                      std::string_view filter);
