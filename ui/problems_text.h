// The text of the box that lists the files a run could not convert cleanly.
#pragma once

#include <span>
#include <string>

#include "convert_files.h"

// One line per file, in the order of the chosen list: "path: message".
std::string ProblemsText(std::span<const quarnel::ConversionProblem> problems);
