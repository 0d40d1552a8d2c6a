// Paths as they are shown in messages, on the command line and in the
// window: a name may hold any byte but '/' and NUL, and a newline or an
// escape sequence in it must not break or recolour the line that names it.
#pragma once

#include <string>
#include <string_view>

#include "conversion_problem.h"
#include "input_warnings.h"

namespace quarnel {

// `text` with every control character written as an escape: \n, \r, \t,
// and \xhh for the others (ESC is \x1b, DEL \x7f, a C1 control \x9b);
// direction controls and byte-order marks as \uhhhh. Other characters
// stay, as UTF-8: text that is not valid UTF-8 is read as Latin-1.
std::string ForDisplay(std::string_view text);

// One line naming what went wrong with a path, or what looks odd in it:
// "path: message" and "path: warning: text", each part shown escaped.
std::string DisplayLine(const ConversionProblem& problem);
std::string DisplayLine(const InputWarning& warning);

}  // namespace quarnel
