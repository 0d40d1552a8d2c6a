#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "ascii_case.h"
#include "block_compression.h"
#include "convert_files.h"
#include "file_policy.h"
#include "output_stream.h"
#include "path_syntax.h"

namespace quarnel::cli {

const char* const kUsage =
    "Usage: quarnel-convert [-n] [-v] [-q] [--strict] [--literal-fields]\n"
    "                       [--double] [--binary] [--columns X,Y,Z] [--separator C]\n"
    "                       [--decimal-comma] [--xyz-only] [--format vtk|vtp]\n"
    "                       [--compress zlib|lz4|none] [--pieces N] [--index RUN.vtm]\n"
    "                       [-o OUTPUT | -O DIR] FILE...\n"
    "Converts point files (x y z per line) into legacy VTK 2.0 files, or VTK XML\n"
    "PolyData files, for ParaView. Each output lies beside its input, named by\n"
    "replacing the input's extension with \".vtk\" (scan.xyz -> scan.vtk, pts ->\n"
    "pts.vtk), or \".vtp\" with --format vtp.\n"
    "Gzip-compressed inputs are read as their text.\n"
    "The files are converted from the last named to the first.\n"
    "\n"
    "Each file's dialect is read from its head: UTF-8 or UTF-16, LF, CR LF or CR\n"
    "line ends, fields parted by blanks, ',', ';', tabs or '|', decimal points or\n"
    "commas, quoted fields, header, title and count lines, and which columns are\n"
    "x, y and z (by a header's names, else the first three numeric columns).\n"
    "Every other numeric column becomes an array beside Z_Value (r g b as colours,\n"
    "nx ny nz as normals). Data lines that are no point (NaN, text) are skipped,\n"
    "one warning per kind and file; a file with many, or whose dialect cannot be\n"
    "told, is a problem. ESRI ASCII grids, Surfer grids, ASCII PLY, OFF and\n"
    "molecule XYZ files give their cells' centres, nodes, vertices or atoms.\n"
    "\n"
    "  -n, --normalize  subtract the smallest x and y over the points of all FILEs\n"
    "                   from every x and y written (also --normalise)\n"
    "  -v, --verbose    name each output as it is written; with -n, first print the\n"
    "                   minima subtracted\n"
    "  -q, --quiet      print no warnings about suspicious input\n"
    "  -o, --output OUTPUT\n"
    "                   write the output of the one FILE to OUTPUT (- and\n"
    "                   /dev/stdout: standard output); a FILE of - is standard\n"
    "                   input, read from where it stands\n"
    "  -O, --output-dir DIR\n"
    "                   write every output into DIR, under its usual name\n"
    "      --strict     count a file with warnings as failed (exit status 1) and\n"
    "                   leave its earlier output in place\n"
    "      --literal-fields\n"
    "                   read every line as a point, y and z just after the first\n"
    "                   and second blank, ',' or ';', a missing value kept from\n"
    "                   the line before: the bytes of earlier releases, to\n"
    "                   reproduce an earlier output\n"
    "      --columns X,Y,Z\n"
    "                   the columns of x, y and z: header names or numbers from 1\n"
    "      --separator C\n"
    "                   fields are parted by C: ',', ';', '|', tab or blank\n"
    "      --decimal-comma\n"
    "                   numbers are written with a decimal comma (6,5)\n"
    "      --xyz-only   carry no other column: the points and Z_Value alone\n"
    "      --double     declare points and Z_Value as double instead of float, each\n"
    "                   value the shortest text that reads back to it: VTK keeps\n"
    "                   every digit, and values beyond the float range are points\n"
    "      --binary     write the numbers as big-endian binary, each the value its\n"
    "                   text would have: 28 bytes a point (44 with --double)\n"
    "                   instead of about 68 for survey texts, and quicker to load\n"
    "      --format vtk|vtp\n"
    "                   vtk: legacy VTK 2.0 files (the default); vtp: VTK XML\n"
    "                   PolyData, one vertex per point, Z_Value and the carried\n"
    "                   arrays as point data, appended binary blocks (chosen also\n"
    "                   by -o NAME.vtp)\n"
    "      --compress zlib|lz4|none\n"
    "                   how a .vtp's blocks are compressed (default zlib; lz4\n"
    "                   only where the build has liblz4)\n"
    "      --pieces N   write each output as NAME.pvtp and N pieces of about equal\n"
    "                   size, NAME/NAME_0.vtp ..., for ParaView's parallel server\n"
    "                   (implies --format vtp)\n"
    "      --index RUN.vtm\n"
    "                   after the run, write RUN.vtm naming every output written,\n"
    "                   which ParaView opens as one dataset; with -n it keeps the\n"
    "                   minima subtracted as field data (with --format vtp only)\n"
    "  -h, --help       show this help\n"
    "      --version    show the version\n"
    "  --               every argument after it is a FILE\n"
    "\n"
    "ParaView and VTK keep float points as 32-bit floats: georeferenced\n"
    "coordinates move by up to 0.25 near y = 5,400,000 and by up to 0.5 from\n"
    "y = 8,388,608 on (southern northings); -n keeps them near 0, --double keeps\n"
    "every digit. A file whose points floats move by more than 1 mm is told once.\n"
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

// The options that take a value, by their short letter and long name.
struct ValueOption {
  char letter;
  const char* name;
  std::string CommandLine::*value;
};
constexpr ValueOption kValueOptions[] = {
    {'o', "--output", &CommandLine::output},
    {'O', "--output-dir", &CommandLine::outputDir},
    {'\0', "--columns", &CommandLine::columns},
    {'\0', "--separator", &CommandLine::separator},
    {'\0', "--format", &CommandLine::formatName},
    {'\0', "--compress", &CommandLine::compressName},
    {'\0', "--pieces", &CommandLine::piecesText},
    {'\0', "--index", &CommandLine::index},
};

// The most pieces one output is cut into.
constexpr std::uint32_t kMaxPieces = 65536;

bool EndsWithIgnoringCase(const std::string& text, std::string_view end) {
  return text.size() >= end.size() &&
         EqualIgnoringAsciiCase(std::string_view(text).substr(text.size() - end.size()), end);
}

std::optional<Compression> CompressionNamed(const std::string& name) {
  for (const Compression c : {Compression::Zlib, Compression::Lz4, Compression::None}) {
    if (name == CompressionName(c)) return c;
  }
  return std::nullopt;
}

// Settles the output format from --format, --compress, --pieces, --index,
// --binary and the extension -o names.
std::string TakeOutputChoices(CommandLine& result) {
  OutputFormat& format = result.format;
  if (!result.piecesText.empty()) {
    const std::string& text = result.piecesText;
    std::uint32_t pieces = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pieces);
    if (error != std::errc() || end != text.data() + text.size() || pieces == 0 ||
        pieces > kMaxPieces) {
      return "--pieces takes a number of pieces from 1 to " + std::to_string(kMaxPieces) +
             ", not '" + text + "'";
    }
    format.pieces = pieces;
  }
  if (result.formatName == "vtp") {
    format.container = Container::XmlPolyData;
  } else if (result.formatName == "vtk") {
    if (format.pieces > 0) return "--pieces writes VTK XML pieces: it goes with --format vtp";
  } else if (!result.formatName.empty()) {
    return "--format takes vtk or vtp, not '" + result.formatName + "'";
  } else if (format.pieces > 0 || EndsWithIgnoringCase(result.output, ".vtp") ||
             EndsWithIgnoringCase(result.output, ".pvtp")) {
    format.container = Container::XmlPolyData;
  }
  const bool xml = format.container == Container::XmlPolyData;
  // A .pvtp names pieces and a .vtp holds points: -o's extension must say
  // which of the two it is.
  if (EndsWithIgnoringCase(result.output, ".pvtp") && format.pieces == 0) {
    return "-o names a .pvtp, which names pieces: give --pieces N";
  }
  if (EndsWithIgnoringCase(result.output, ".vtp") && format.pieces > 0) {
    return "with --pieces, -o names the .pvtp that names the pieces";
  }
  if (!result.compressName.empty()) {
    const std::optional<Compression> compression = CompressionNamed(result.compressName);
    if (!compression) {
      return "--compress takes zlib, lz4 or none, not '" + result.compressName + "'";
    }
    if (!CompressionAvailable(*compression)) {
      return "--compress " + result.compressName + ": this build has no such compressor";
    }
    if (!xml) return "--compress goes with --format vtp";
    format.compression = *compression;
  }
  if (xml && format.encoding == Encoding::Binary) {
    return "--binary is a form of the legacy files; --format vtp is binary already";
  }
  if (!result.index.empty() && !xml) {
    return "--index names VTK XML outputs, which ParaView's multiblock reader opens: it goes "
           "with --format vtp";
  }
  // Its extension keeps it off every input and output of the run.
  if (!result.index.empty() && !EndsWithIgnoringCase(result.index, ".vtm")) {
    return "--index names a .vtm file, not '" + result.index + "'";
  }
  const bool stream = files::StreamOfOutput(result.output) >= 0;
  if (stream && format.pieces > 0) return "--pieces writes files: -o cannot name a stream";
  if (stream && !result.index.empty()) return "--index names files: -o cannot name a stream";
  return {};
}

// The separator an option's value names.
std::optional<FieldSeparator> SeparatorNamed(const std::string& name) {
  if (name == ",") return FieldSeparator::Comma;
  if (name == ";") return FieldSeparator::Semicolon;
  if (name == "|") return FieldSeparator::Bar;
  if (name == "\t" || name == "tab" || name == "\\t") return FieldSeparator::Tab;
  if (name == " " || name == "blank" || name == "space") return FieldSeparator::Blanks;
  return std::nullopt;
}

// Settles the reading choices from the options' values.
std::string TakeReadingChoices(CommandLine& result) {
  ReadingChoices& reading = result.reading;
  if (!result.separator.empty()) {
    reading.separator = SeparatorNamed(result.separator);
    if (!reading.separator) {
      return "--separator takes ',', ';', '|', tab or blank, not '" + result.separator + "'";
    }
    if (reading.decimalComma && *reading.separator == FieldSeparator::Comma) {
      return "--decimal-comma cannot go with --separator ','";
    }
  }
  if (!result.columns.empty()) {
    std::string rest = result.columns;
    for (;;) {
      const std::size_t comma = rest.find(',');
      reading.columns.push_back(rest.substr(0, comma));
      if (reading.columns.back().empty()) return "--columns names an empty column";
      if (comma == std::string::npos) break;
      rest.erase(0, comma + 1);
    }
    if (reading.columns.size() != 3) return "--columns takes three columns: X,Y,Z";
  }
  const bool chosen = reading.separator || reading.decimalComma || !reading.columns.empty() ||
                      reading.xyzOnly;
  if (chosen && result.literalFields) {
    return "--literal-fields reads every line as earlier releases did: it takes no --columns, "
           "--separator, --decimal-comma or --xyz-only";
  }
  return {};
}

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
  // Where the value of an option goes when it is the next argument.
  std::string* pending = nullptr;
  std::string pendingName;
  for (const std::string& arg : args) {
    if (pending != nullptr) {
      *pending = arg;
      pending = nullptr;
      if (arg.empty()) return UsageError(result, "option '" + pendingName + "' needs a value");
      continue;
    }
    bool tookValueOption = false;
    for (const ValueOption& option : kValueOptions) {
      if (optionsEnded) break;
      const std::string name = option.name;
      if (arg == name) {
        pending = &(result.*option.value);
        pendingName = name;
      } else if (arg.starts_with(name + "=")) {
        result.*option.value = arg.substr(name.size() + 1);
        if (result.*option.value == "") return UsageError(result, "option '" + name + "' needs a value");
      } else {
        continue;
      }
      tookValueOption = true;
    }
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      result.paths.push_back(arg);
    } else if (tookValueOption) {
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--normalize" || arg == "--normalise") {
      result.normalize = true;
    } else if (arg == "--verbose") {
      result.verbose = true;
    } else if (arg == "--quiet") {
      result.quiet = true;
    } else if (arg == "--strict") {
      result.strict = true;
    } else if (arg == "--literal-fields") {
      result.literalFields = true;
    } else if (arg == "--double") {
      result.format.precision = Precision::Double;
    } else if (arg == "--binary") {
      result.format.encoding = Encoding::Binary;
    } else if (arg == "--decimal-comma") {
      result.reading.decimalComma = true;
    } else if (arg == "--xyz-only") {
      result.reading.xyzOnly = true;
    } else if (arg == "--help") {
      result.action = CommandLine::Action::Help;
    } else if (arg == "--version") {
      result.action = CommandLine::Action::Version;
    } else if (arg[1] == '-') {
      return UsageError(result, "unknown option '" + arg + "'");
    } else {
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const char letter = arg[k];
        const ValueOption* valued = nullptr;
        for (const ValueOption& option : kValueOptions) {
          if (option.letter == letter && letter != '\0') valued = &option;
        }
        if (valued != nullptr) {
          // The rest of the bundle is the value, or else the next argument.
          if (k + 1 < arg.size()) {
            result.*valued->value = arg.substr(k + 1);
          } else {
            pending = &(result.*valued->value);
            pendingName = std::string("-") + letter;
          }
          break;
        }
        if (!TakeShortOption(letter, result)) {
          return UsageError(result, std::string("unknown option '-") + letter + "'");
        }
      }
    }
    if (result.action != CommandLine::Action::Convert) return result;
  }
  if (pending != nullptr) return UsageError(result, "option '" + pendingName + "' needs a value");
  if (result.paths.empty()) return UsageError(result, "no FILE given");
  if (std::string error = TakeReadingChoices(result); !error.empty()) {
    return UsageError(result, std::move(error));
  }
  if (std::string error = TakeOutputChoices(result); !error.empty()) {
    return UsageError(result, std::move(error));
  }
  if (!result.output.empty() && !result.outputDir.empty()) {
    return UsageError(result, "-o and -O cannot be given together");
  }
  if (std::ranges::count(result.paths, "-") != 0 && result.output.empty()) {
    return UsageError(result, "standard input ('-') is converted only with -o OUTPUT");
  }
  if (!result.output.empty() && result.paths.size() != 1) {
    return UsageError(result, "-o names the output of one FILE; use -O DIR for several");
  }
  if (!result.output.empty() && files::NameOf(result.output).empty()) {
    return UsageError(result, "-o names a file, not a folder; use -O DIR");
  }
  return result;
}

std::vector<std::string> OutputPaths(const CommandLine& command) {
  std::vector<std::string> outputs;
  for (const std::string& path : command.paths) {
    if (!command.output.empty()) {
      outputs.push_back(command.output);
    } else if (!command.outputDir.empty()) {
      const std::string name = files::NameOf(OutputPathFor(path, command.format));
      // A folder named with a separator at its end ("out/", and on Windows
      // "out\") gets no second one.
      const bool separated =
          files::kSeparators.find(command.outputDir.back()) != std::string_view::npos;
      outputs.push_back(command.outputDir + (separated ? "" : "/") + name);
    } else {
      outputs.push_back(OutputPathFor(path, command.format));
    }
  }
  return outputs;
}

}  // namespace quarnel::cli
