// The arguments of quarnel-convert.
#pragma once

#include <string>
#include <vector>

namespace quarnel::cli {

struct CommandLine {
  enum class Action { Convert, Help, Version, UsageError };
  Action action = Action::Convert;
  bool normalize = false;
  bool verbose = false;
  std::vector<std::string> paths;
  std::string error;  // for UsageError
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace quarnel::cli
