// quarnel-convert: the conversion run without a window. The entry point
// of each system (main_posix.cpp, main_win32.cpp) hands over the arguments
// in UTF-8.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "command_line.h"
#include "convert_files.h"
#include "converter_main.h"
#include "display_text.h"
#include "interrupt.h"
#include "minima_text.h"
#include "number_text.h"
#include "option_docs.h"
#include "output_stream.h"
#include "progress_line.h"
#include "warning_report.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;

constexpr int kExitSignalBase = 128;

int Convert(const quarnel::cli::CommandLine& command) {
  using namespace quarnel;
  cli::Interrupt::Install();
  cli::ProgressLine progress(stderr, command.paths);
  cli::WarningReport warnings(stderr, command.quiet);
  ConvertOptions options;
  options.cancel = &cli::Interrupt::Requested();
  bool stopped = false;
  options.stopped = &stopped;
  options.onProgress = [&progress](const ReadProgress& p) { progress.Update(p); };
  options.warnings = warnings.sink();
  options.fieldRules = command.literalFields ? FieldRules::Literal : FieldRules::Default;
  options.reading = command.reading;
  options.placeWarnedOutputs = !command.strict;
  if (!command.output.empty() || !command.outputDir.empty()) {
    options.outputs = cli::OutputPaths(command);
  }
  options.format = command.format;
  options.index = command.index;
  // A closed standard output (the reader of a pipe gone) is told once; the
  // conversion goes on.
  bool stdoutFailed = false;
  // What -v tells goes to standard error where the output itself goes to
  // standard output.
  std::FILE* const told = files::StreamOfOutput(command.output) == 1 ? stderr : stdout;
  const auto print = [&](const std::string& line) {
    if (stdoutFailed) return;
    progress.Clear();
    std::fprintf(told, "%s\n", line.c_str());
    if (std::fflush(told) != 0) {
      stdoutFailed = true;
      std::fprintf(stderr, "quarnel-convert: cannot write to standard output: %s\n",
                   std::strerror(errno));
    }
  };
  if (command.verbose) {
    options.onMinima = [&](double minX, double minY) { print(cli::MinimaText(minX, minY)); };
    options.onOutputWritten = [&](std::int32_t, const std::string& output) {
      print(ForDisplay(output));
    };
  }
  const auto onFileConverted = [&](std::int32_t) {
    progress.Clear();
    warnings.FileDone();
  };
  const std::vector<ConversionProblem> problems =
      ConvertFiles(command.paths, command.normalize, onFileConverted, options);
  progress.Clear();
  for (const ConversionProblem& p : problems) {
    std::fprintf(stderr, "quarnel-convert: %s\n", DisplayLine(p).c_str());
  }
  // A signal that came after the last output was put in place stopped
  // nothing: the run ends as it would have.
  if (const int signal = cli::Interrupt::Signal(); signal != 0 && stopped) {
    return kExitSignalBase + signal;
  }
  const bool failed =
      !problems.empty() || stdoutFailed || (command.strict && warnings.anyWarning());
  return failed ? kExitProblems : kExitOk;
}

}  // namespace

int quarnel::cli::ConverterMain(const std::vector<std::string>& arguments) {
  using quarnel::cli::CommandLine;
  const CommandLine command = quarnel::cli::ParseCommandLine(arguments);
  switch (command.action) {
    case CommandLine::Action::Help:
      std::fputs(quarnel::cli::HelpText().c_str(), stdout);
      return kExitOk;
    case CommandLine::Action::Version:
      std::puts("quarnel-convert " QUARNEL_VERSION);
      return kExitOk;
    case CommandLine::Action::UsageError:
      std::fprintf(stderr, "quarnel-convert: %s\n%s\n", command.error.c_str(),
                   quarnel::cli::kTryHelp);
      return kExitUsage;
    case CommandLine::Action::Convert:
      break;
  }
  try {
    return Convert(command);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quarnel-convert: %s\n", e.what());
    return kExitProblems;
  }
}
