// The arguments of quarnel-convert.
#pragma once

#include <string>
#include <vector>

#include "dialect_sniffer.h"
#include "output_format.h"

namespace quarnel::cli {

struct CommandLine {
  enum class Action { Convert, Help, Version, UsageError };
  Action action = Action::Convert;
  bool normalize = false;
  bool verbose = false;
  bool quiet = false;   // no warning lines
  bool strict = false;  // a warned file is a failure
  bool literalFields = false;  // every line a point, fields by separator positions
  std::string output;     // -o: the one output, or empty
  std::string outputDir;  // -O: the folder of every output, or empty
  OutputFormat format;  // --binary, --double, --format, --compress, --pieces
  std::string formatName;    // --format vtk|vtp as given, or empty
  std::string compressName;  // --compress zlib|lz4|none as given, or empty
  std::string piecesText;    // --pieces N as given, or empty
  std::string index;         // --index RUN.vtm: the run's index, or empty
  std::string columns;    // --columns X,Y,Z as given, or empty
  std::string separator;  // --separator C as given, or empty
  // What the options settle of each file's dialect.
  ReadingChoices reading;
  std::vector<std::string> paths;
  std::string error;  // for UsageError: what is wrong, in one line
};

// Short options may be bundled ("-nvq", "-no out.vtk"); "--" ends the
// options; "-" alone is a FILE.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The output path of each FILE: beside it by default, the one -o names, or
// in the -O folder.
std::vector<std::string> OutputPaths(const CommandLine& command);

// The line after a usage error's message.
extern const char* const kTryHelp;

}  // namespace quarnel::cli
