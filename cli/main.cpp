// quarnel-convert: the conversion run without a window.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "command_line.h"
#include "convert_files.h"
#include "minima_text.h"
#include "number_text.h"
#include "progress_line.h"
#include "warning_report.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;

int Convert(const quarnel::cli::CommandLine& command) {
  using namespace quarnel;
  DecimalSeparator = '.';
  cli::ProgressLine progress(stderr, command.paths);
  cli::WarningReport warnings(stderr, command.quiet);
  ConvertOptions options;
  options.onProgress = [&progress](const ReadProgress& p) { progress.Update(p); };
  options.warnings = warnings.sink();
  if (command.verbose) {
    options.onMinima = [&progress](double minX, double minY) {
      progress.Clear();
      std::printf("%s\n", cli::MinimaText(minX, minY).c_str());
      std::fflush(stdout);
    };
  }
  const auto onFileConverted = [&](std::int32_t position) {
    progress.Clear();
    warnings.FileDone();
    if (command.verbose) {
      std::printf("%s\n", OutputPathFor(command.paths[static_cast<std::size_t>(position)]).c_str());
      std::fflush(stdout);
    }
  };
  const std::vector<ConversionProblem> problems =
      ConvertFiles(command.paths, command.normalize, onFileConverted, options);
  progress.Clear();
  for (const ConversionProblem& p : problems) {
    std::fprintf(stderr, "quarnel-convert: %s: %s\n", p.path.c_str(), p.message.c_str());
  }
  const bool failed = !problems.empty() || (command.strict && warnings.anyWarning());
  return failed ? kExitProblems : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  using quarnel::cli::CommandLine;
  const CommandLine command =
      quarnel::cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case CommandLine::Action::Help:
      std::fputs(quarnel::cli::kUsage, stdout);
      return kExitOk;
    case CommandLine::Action::Version:
      std::puts("quarnel-convert 1.0.0.0");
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
