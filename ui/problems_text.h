// The text of the box that lists the files a run could not convert cleanly.
#pragma once

#include <span>
#include <string>

#include "convert_files.h"
#include "input_warnings.h"

// One line per problem ("path: message") and per warning ("path: warning:
// line N ..."), file by file in the order of the chosen list, each file's
// problem before its warnings.
std::string ProblemsText(std::span<const quarnel::ConversionProblem> problems,
                         std::span<const quarnel::InputWarning> warnings = {});
