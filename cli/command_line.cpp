#include "command_line.h"

namespace quarnel::cli {

const char* const kUsage =
    "Usage: quarnel-convert [-n|--normalize] [-v] FILE...\n"
    "Converts point files (x y z per line, parted by a blank, ',' or ';') into\n"
    "legacy VTK 2.0 ASCII files for ParaView. Each output lies beside its input,\n"
    "named by replacing the input's last four characters with \".vtk\".\n"
    "The files are converted from the last named to the first.\n"
    "\n"
    "  -n, --normalize  subtract the smallest x and y over all FILEs from every x and y\n"
    "  -v, --verbose    name each output as it is written\n"
    "      --help       show this help\n"
    "      --version    show the version\n"
    "  --               every argument after it is a FILE\n"
    "\n"
    "The staging files paraview_conv_xyz.tmp and paraview_conv_z.tmp are made in\n"
    "the current directory and deleted at the end.\n"
    "Exit status: 0 when every file converted cleanly, 1 when any file had a\n"
    "problem (each named on stderr), 2 for a usage error.\n";

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      result.paths.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-n" || arg == "--normalize") {
      result.normalize = true;
    } else if (arg == "-v" || arg == "--verbose") {
      result.verbose = true;
    } else if (arg == "-nv" || arg == "-vn") {
      result.normalize = result.verbose = true;
    } else if (arg == "--help" || arg == "-h") {
      result.action = CommandLine::Action::Help;
      return result;
    } else if (arg == "--version") {
      result.action = CommandLine::Action::Version;
      return result;
    } else {
      result.action = CommandLine::Action::UsageError;
      result.error = "unknown option '" + arg + "'";
      return result;
    }
  }
  if (result.paths.empty()) {
    result.action = CommandLine::Action::UsageError;
    result.error = "no FILE given";
  }
  return result;
}

}  // namespace quarnel::cli
