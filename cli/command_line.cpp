#include "command_line.h"

namespace quarnel::cli {

const char* const kUsage =
    "Usage: quarnel-convert [-n] [-v] [-q] [--strict] [--double] [--binary] FILE...\n"
    "Converts point files (x y z per line, parted by a blank, ',' or ';') into\n"
    "legacy VTK 2.0 files for ParaView. Each output lies beside its input,\n"
    "named by replacing the input's last four characters with \".vtk\".\n"
    "The files are converted from the last named to the first.\n"
    "\n"
    "  -n, --normalize  subtract the smallest x and y over all FILEs from every\n"
    "                   x and y written\n"
    "  -v, --verbose    name each output as it is written; with -n, first print the\n"
    "                   minima subtracted\n"
    "  -q, --quiet      print no warnings about suspicious input\n"
    "      --strict     count a file with warnings as failed (exit status 1)\n"
    "      --double     declare points and Z_Value as double instead of float\n"
    "                   (the same number texts): VTK keeps them as 64-bit doubles\n"
    "      --binary     write the numbers as big-endian binary, each the value its\n"
    "                   text would have: 28 bytes a point (44 with --double)\n"
    "                   instead of about 68 for survey texts, and quicker to load\n"
    "  -h, --help       show this help\n"
    "      --version    show the version\n"
    "  --               every argument after it is a FILE\n"
    "\n"
    "ParaView and VTK keep float points as 32-bit floats: georeferenced\n"
    "coordinates (y near 5,400,000) move by up to 0.25; -n keeps them near 0,\n"
    "--double keeps every decimal written.\n"
    "An output replaces the file at its path only once it is complete; a failed\n"
    "or interrupted conversion leaves that file as it was.\n"
    "\n"
    "Exit status:\n"
    "  0    every file converted cleanly (warnings, if any, were printed on stderr)\n"
    "  1    a file had a problem (each named on stderr), standard output could not\n"
    "       be written, or with --strict a warning\n"
    "  2    usage error\n"
    "  128+N  stopped by signal N (130: Ctrl+C); finished outputs are kept\n";

const char* const kTryHelp = "Try 'quarnel-convert --help' for more information.";

namespace {

// Sets the flag of one short option letter; false for an unknown one.
bool TakeShortOption(char letter, CommandLine& result) {
  switch (letter) {
    case 'n': result.normalize = true; return true;
    case 'v': result.verbose = true; return true;
    case 'q': result.quiet = true; return true;
    case 'h': result.action = CommandLine::Action::Help; return true;
    default: return false;
  }
}

CommandLine UsageError(CommandLine result, std::string error) {
  result.action = CommandLine::Action::UsageError;
  result.error = std::move(error);
  return result;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      result.paths.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--normalize") {
      result.normalize = true;
    } else if (arg == "--verbose") {
      result.verbose = true;
    } else if (arg == "--quiet") {
      result.quiet = true;
    } else if (arg == "--strict") {
      result.strict = true;
    } else if (arg == "--double") {
      result.format.precision = Precision::Double;
    } else if (arg == "--binary") {
      result.format.encoding = Encoding::Binary;
    } else if (arg == "--help") {
      result.action = CommandLine::Action::Help;
    } else if (arg == "--version") {
      result.action = CommandLine::Action::Version;
    } else if (arg[1] == '-') {
      return UsageError(result, "unknown option '" + arg + "'");
    } else {
      for (const char letter : arg.substr(1)) {
        if (!TakeShortOption(letter, result)) {
          return UsageError(result, std::string("unknown option '-") + letter + "'");
        }
      }
    }
    if (result.action != CommandLine::Action::Convert) return result;
  }
  if (result.paths.empty()) return UsageError(result, "no FILE given");
  return result;
}

}  // namespace quarnel::cli
