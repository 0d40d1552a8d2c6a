// The texts made from the table of options (option_table.h): the --help
// text, the manual page's SYNOPSIS and OPTIONS, and the bash completion.
#pragma once

#include <string>

namespace quarnel::cli {

// What --help prints.
const std::string& HelpText();

// The lines of the manual page's SYNOPSIS and OPTIONS sections (after
// their .SH lines), in roff.
std::string ManSynopsis();
std::string ManOptions();

// A bash completion script for quarnel-convert.
std::string BashCompletion();

}  // namespace quarnel::cli
