// The arguments of quarnel-convert.
#pragma once

#include <string>
#include <vector>

#include "output_format.h"

namespace quarnel::cli {

struct CommandLine {
  enum class Action { Convert, Help, Version, UsageError };
  Action action = Action::Convert;
  bool normalize = false;
  bool verbose = false;
  bool quiet = false;   // no warning lines
  bool strict = false;  // a warned file is a failure
  OutputFormat format;  // --binary, --double
  std::vector<std::string> paths;
  std::string error;  // for UsageError: what is wrong, in one line
};

// Short options may be bundled ("-nvq"); "--" ends the options; "-" alone
// is a FILE.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;
// The line after a usage error's message.
extern const char* const kTryHelp;

}  // namespace quarnel::cli
