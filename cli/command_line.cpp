/*
 * Turns the argument list into a CommandLine: one pass over the arguments stores flags, raw option
 * values and paths, and only then are values that depend on each other checked and settled. The
 * option table gives the pass either a setter to call or the member that takes an option's text,
 * so it knows no option by name except "--". The settling steps return a message, empty when all
 * is well, which becomes the error of a UsageError result. OutputPaths relies on a command that
 * passed these checks and gives one output for each path, in the same order.
 */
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
#include "option_table.h"
#include "path_syntax.h"

namespace quarnel::cli {

const char* const kTryHelp = "Try 'quarnel-convert --help' for more information.";

namespace {

// The most pieces one output is cut into.
constexpr std::uint32_t kMaxPieces = 65536;

// The size test must come first: with a text shorter than the ending, the subtraction would wrap
// and substr would throw.
bool EndsWithIgnoringCase(const std::string& text, std::string_view end) {
  return text.size() >= end.size() &&
         EqualIgnoringAsciiCase(std::string_view(text).substr(text.size() - end.size()), end);
}

// The name must match exactly, upper and lower case included; whether the build has the compressor
// is asked separately by the caller.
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
    // The end test refuses "12x", and from_chars itself refuses a sign, a leading blank or a
    // number too big for 32 bits. Zero is refused too, because a piece count of 0 stands for
    // output that is not cut up.
    if (error != std::errc() || end != text.data() + text.size() || pieces == 0 ||
        pieces > kMaxPieces) {
      return "--pieces takes a number of pieces from 1 to " + std::to_string(kMaxPieces) +
             ", not '" + text + "'";
    }
    format.pieces = pieces;
  }
  // An explicit --format wins; only without one do --pieces or the extension of -o select the XML
  // container. So "-o a.vtp" alone gives XML, and "--pieces 4" does so whatever the extension.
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
  // Taken once the container is settled, since the checks below depend on it.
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
    // This holds for "none" as well: a legacy output takes no --compress at all.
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
  // The two-character form, a backslash and a "t", is taken too, because many shells pass "\t" on
  // without turning it into a tab.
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
  }
  if (!result.columns.empty()) {
    std::string rest = result.columns;
    // Cuts at each comma: "1,2,3" gives "1", then "2", and the last round finds no comma and takes
    // the rest, "3". An empty piece is refused at once, so "1,,3" and "1,2," fail here rather than
    // at the count.
    for (;;) {
      const std::size_t comma = rest.find(',');
      reading.columns.push_back(rest.substr(0, comma));
      if (reading.columns.back().empty()) return "--columns names an empty column";
      if (comma == std::string::npos) break;
      rest.erase(0, comma + 1);
    }
    if (reading.columns.size() != 3) return "--columns takes three columns: X,Y,Z";
  }
  // Any one of these choices conflicts with --literal-fields; the separator has been parsed by
  // now, so a bad one is reported before the conflict.
  const bool chosen = reading.separator || reading.decimalComma || !reading.columns.empty() ||
                      reading.xyzOnly;
  if (chosen && result.literalFields) {
    return "--literal-fields reads every line as earlier releases did: it takes no --columns, "
           "--separator, --decimal-comma or --xyz-only";
  }
  return {};
}

// The option of a long name (or its alias), or null.
const OptionSpec* LongOption(std::string_view name) {
  for (const OptionSpec& option : Options()) {
    // The names compared include their leading dashes. The entry that ends the options is passed
    // over, as the parser handles "--" itself.
    if (!option.EndsOptions() && (name == option.name || name == option.alias)) return &option;
  }
  return nullptr;
}

// The option of a short letter, or null.
const OptionSpec* ShortOption(char letter) {
  for (const OptionSpec& option : Options()) {
    // A letter of '\0' marks an option without a short form, so it must not match.
    if (option.letter != '\0' && option.letter == letter) return &option;
  }
  return nullptr;
}

// Works on its own copy of the result, so the caller gets what was parsed so far together with the
// error.
CommandLine UsageError(CommandLine result, std::string error) {
  result.action = CommandLine::Action::UsageError;
  result.error = std::move(error);
  return result;
}

}  // namespace

// Options and paths may be mixed in any order until "--". An option that lacks its value leaves
// pending set, and the next argument fills it; the last value given for an option replaces earlier
// ones.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  bool optionsEnded = false;
  // Where the value of an option goes when it is the next argument.
  std::string* pending = nullptr;
  std::string pendingName;
  for (const std::string& arg : args) {
    // Comes before every other test, so the argument is a value whatever it looks like: "-o -n"
    // names an output "-n", and "--" after -o does not end the options.
    if (pending != nullptr) {
      *pending = arg;
      pending = nullptr;
      if (arg.empty()) return UsageError(result, "option '" + pendingName + "' needs a value");
      continue;
    }
    // The size test makes a lone "-" a path, and an empty argument as well.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      result.paths.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg[1] == '-') {
      // --name, or --name=VALUE for an option that takes a value.
      const std::size_t equals = arg.find('=');
      // Without "=", equals is npos and substr returns the whole argument.
      const std::string name = arg.substr(0, equals);
      const OptionSpec* option = LongOption(name);
      if (option == nullptr || (equals != std::string::npos && !option->TakesValue())) {
        return UsageError(result, "unknown option '" + arg + "'");
      }
      if (!option->TakesValue()) {
        option->set(result);
      } else if (equals == std::string::npos) {
        pending = &(result.*option->value);
        pendingName = name;
      } else {
        result.*option->value = arg.substr(equals + 1);
        if (result.*option->value == "") {
          return UsageError(result, "option '" + name + "' needs a value");
        }
      }
    } else {
      // Flags are applied letter by letter until one takes a value. "-no out.vtk" sets n, then
      // leaves o waiting for the next argument, while "-noout.vtk" gives o the value "out.vtk".
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const char letter = arg[k];
        const OptionSpec* option = ShortOption(letter);
        if (option == nullptr) {
          return UsageError(result, std::string("unknown option '-") + letter + "'");
        }
        if (!option->TakesValue()) {
          option->set(result);
          continue;
        }
        // The rest of the bundle is the value, or else the next argument.
        if (k + 1 < arg.size()) {
          result.*option->value = arg.substr(k + 1);
        } else {
          pending = &(result.*option->value);
          pendingName = std::string("-") + letter;
        }
        break;
      }
    }
    // A setter that changes the action ends parsing after its argument, so later arguments are not
    // looked at and a missing FILE is no error.
    if (result.action != CommandLine::Action::Convert) return result;
  }
  // The arguments ended while an option still waited for its value.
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
  // Together with this check, a given -o means exactly one path, so OutputPaths cannot hand the
  // same -o name to two inputs.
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
      // Only the last part of the default path is kept, so the input's own folder plays no role.
      // Calling back() below needs a folder name that is not empty, which this branch ensures.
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
