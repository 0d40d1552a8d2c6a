#include "convert_files.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "file_policy.h"
#include "legacy_vtk_output.h"
#include "minimum_search.h"
#include "output_stream.h"
#include "point_source.h"
#include "run_index.h"
#include "vtp_output.h"

namespace quarnel {
namespace {

// A file's lines that do not fit its dialect (text where its numbers stand,
// values missing) make it a problem past this share of its data lines, and
// past kMisfitsTolerated lines: a file read that way is not the cloud its
// writer meant.
constexpr std::uint64_t kMisfitShareDivisor = 100;
constexpr std::uint64_t kMisfitsTolerated = 2;

std::string ErrorText(int error) { return std::strerror(error); }

// The problems of one run, at most one entry per path.
class ProblemList {
 public:
  void Add(std::int32_t position, const std::string& path, const std::string& message) {
    const auto [at, added] = entryOf_.try_emplace(position, problems_.size());
    if (added) {
      problems_.push_back({position, path, message});
      return;
    }
    ConversionProblem& p = problems_[at->second];
    if (p.message.find(message) == std::string::npos) p.message += "; " + message;
  }
  // In processing order (the last listed path first): each path reports
  // while its turn is on.
  std::vector<ConversionProblem> Take() {
    entryOf_.clear();
    return std::move(problems_);
  }

 private:
  std::vector<ConversionProblem> problems_;
  std::unordered_map<std::int32_t, std::size_t> entryOf_;  // a path's entry in problems_
};

// Where the points of a conversion without an output go: nowhere (they
// are counted by the source, and under the literal rules their values
// still carry over to the next file).
class DiscardedPoints final : public PointSink {
 public:
  void Take(const SourcePoint&) override {}
};

// The minima of the points of a normalising run.
class MinimaOfPoints final : public PointSink {
 public:
  MinimaOfPoints(double& minX, double& minY) noexcept : minX_(minX), minY_(minY) {}
  void Take(const SourcePoint& p) override {
    if (p.x < minX_) minX_ = p.x;
    if (p.y < minY_) minY_ = p.y;
  }

 private:
  double& minX_;
  double& minY_;
};

// The output of the format chosen.
std::unique_ptr<PointOutput> OutputFor(OutputFormat format, PointOutput::Report report) {
  if (format.container == Container::XmlPolyData) {
    return std::make_unique<VtpOutput>(format, std::move(report));
  }
  return std::make_unique<LegacyVtkOutput>(format, std::move(report));
}

OutputFormat FormatOf(const ConvertOptions& options) noexcept {
  OutputFormat format = options.format;
  format.shiftAsFieldData = options.fieldRules != FieldRules::Literal;
  return format;
}

PointSourceOptions SourceOptionsOf(const ConvertOptions& options) {
  return {options.fieldRules,       options.reading,
          options.maxPointsPerFile, options.format.precision == Precision::Double,
          options.cancel,           options.onProgress,
          options.progressInterval};
}

class Run {
 public:
  Run(std::span<const std::string> paths, bool normalize, const ConvertOptions& options)
      : paths_(paths),
        normalize_(normalize),
        options_(options),
        inputs_(InputsOf(paths)),
        outputs_(OutputsOf(paths, options)),
        refusals_(inputs_, outputs_, normalize),
        sourceOptions_(SourceOptionsOf(options)),
        source_(sourceOptions_, collector_),
        output_(OutputFor(FormatOf(options),
                          [this](const std::string& message) { Report(current_, message); })),
        warnings_(options.warnings != nullptr ? *options.warnings : unreportedWarnings_) {}

  std::vector<ConversionProblem> Execute(const FileConvertedHandler& onFileConverted) {
    if (normalize_) SearchMinima();
    collector_.SetDoubles(options_.format.precision == Precision::Double);
    collector_.SetShift(normalize_, MinX, MinY);
    output_->SetShift(normalize_, MinX, MinY, minimaFound_);
    for (std::size_t i = paths_.size(); i-- > 0 && !source_.stopped();) {
      current_ = i;
      if (!refusals_.Of(i).empty()) {
        Report(i, refusals_.Of(i));
      } else {
        Convert(i);
        if (source_.stopped()) break;
      }
      if (onFileConverted) onFileConverted(Position(i));
      source_.Close();
    }
    if (options_.stopped != nullptr) *options_.stopped = source_.stopped();
    if (!options_.index.empty() && !source_.stopped()) WriteIndex();
    return problems_.Take();
  }

 private:
  static std::int32_t Position(std::size_t i) { return static_cast<std::int32_t>(i); }

  // The run's index, naming the outputs written in the order of the list.
  void WriteIndex() {
    std::vector<std::string> written;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
      if (written_[i]) written.push_back(outputs_[i]);
    }
    if (written.empty()) return;
    std::optional<vtk::Shift> shift;
    if (normalize_ && minimaFound_) shift = vtk::Shift{MinX, MinY};
    if (const std::string failure = WriteRunIndex(options_.index, written, options_.format.pieces, shift); !failure.empty()) {
      problems_.Add(-1, options_.index, failure);
    }
  }

  void Report(std::size_t i, const std::string& message) {
    problems_.Add(Position(i), paths_[i], message);
  }

  void SearchMinima() {
    searchedPoints_.assign(paths_.size(), 0);
    {
      MinimumSearch search(MinX, MinY, options_.fieldRules, source_.literalPoint());
      if (sourceOptions_.beyondFloatIsPoint) search.TakeBeyondFloat();
      for (std::size_t i = paths_.size(); i-- > 0 && !source_.stopped();) {
        if (refusals_.Of(i).empty()) SearchMinimum(i, search);
      }
      search.Finish();
    }
    // Minima of no point at all are no values to add back: not told.
    minimaFound_ = std::ranges::any_of(searchedPoints_, [](auto n) { return n != 0; });
    if (options_.onMinima && !source_.stopped() && minimaFound_) options_.onMinima(MinX, MinY);
  }

  void SearchMinimum(std::size_t i, MinimumSearch& search) {
    int error = 0;
    if (!OpenInput(i, error)) return;  // reported when converting
    const InputReading reading = source_.Prepare();
    // A file that cannot be read as points is reported when converting.
    if (reading.problem.empty()) {
      MinimaOfPoints minima(MinX, MinY);
      searchedPoints_[i] = reading.shaped || !reading.dialect.plain()
                               ? source_.Read(Position(i), reading, minima, true).points
                               : source_.SearchPlainMinimum(Position(i), search);
    }
    source_.Close();
    if (source_.Cancelled()) {
      Report(i, "interrupted while the minima were searched; no file was converted");
    }
  }

  // The points a grid, mesh or molecule file announces where it does (or
  // else `counted`): the lines of a grid are rows of many points.
  std::uint32_t ExpectedOfShape(const InputReading& reading, std::uint32_t counted) const noexcept {
    if (!reading.shaped || normalize_) return counted;
    const std::uint64_t announced = AnnouncedPoints(*reading.shaped);
    if (announced == 0) return counted;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(announced, options_.maxPointsPerFile));
  }

  // Opens the input of path i: "-" is standard input where it stands.
  bool OpenInput(std::size_t i, int& error) noexcept {
    return source_.Open(paths_[i] == "-" ? paths_[i] : inputs_[i], error);
  }

  // The number of points the input is expected to give: the points the
  // minimum search met, or else the lines counted (or estimated) ahead; 0
  // for a pipe. Only the number of its digits matters.
  std::uint32_t ExpectedPointCount(std::size_t i) noexcept {
    const std::uint64_t lines = normalize_ ? searchedPoints_[i] : source_.ExpectedLines();
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(lines, options_.maxPointsPerFile));
  }

  void Convert(std::size_t i) {
    const std::string& outputPath = outputs_[i];
    // The output is made before the input is opened: a folder that takes
    // none is told before a pipe is used up. Under the default rules a
    // file without an output is not read at all; under the literal rules
    // its lines are still read, as the values they leave behind carry
    // over to the next file.
    const bool writing = output_->Begin(outputPath);
    if (!writing && options_.fieldRules == FieldRules::Default) {
      Report(i, Untouched(outputPath));
      return;
    }
    int error = 0;
    if (!OpenInput(i, error)) {
      // Nothing to convert: no output, neither over an earlier one nor a
      // file of no points where none stood (a typo, a pattern that matched
      // nothing).
      const std::string cause = paths_[i] == "-" && error == EBADF ? "standard input is closed"
                                                                    : ErrorText(error);
      Report(i, (source_.stopped() ? "interrupted; " : "cannot open input: " + cause + "; ") +
                    Untouched(outputPath));
      output_->Abandon();
      return;
    }
    // The lines are counted before the head is read ahead, which the count
    // must not see; a grid or mesh tells its points in its head.
    const std::uint32_t counted = writing ? ExpectedPointCount(i) : 0;
    const InputReading reading = source_.Prepare();
    if (!reading.problem.empty()) {
      Report(i, reading.problem + "; " + Untouched(outputPath));
      output_->Abandon();
      return;
    }
    if (writing) output_->ReserveHead(ExpectedOfShape(reading, counted));
    NoteHead(reading);
    const bool staged = writing && output_->StageArrays(reading.dialect.arrays);

    DiscardedPoints discarded;
    const LinesRead read =
        source_.Read(Position(i), reading, staged ? static_cast<PointSink&>(*output_) : discarded,
                     false);
    for (const std::string& problem : read.problems) Report(i, problem);
    const bool warned = collector_.MoveInto(Position(i), paths_[i], warnings_);
    output_->Drain();

    if (const std::optional<std::string> verdict = Verdict(read, reading, staged, warned)) {
      Report(i, *verdict + Untouched(outputPath));
      output_->Abandon();
      return;
    }
    if (!output_->Finish(read.points)) {
      Report(i, Untouched(outputPath));
      output_->Abandon();
      return;
    }
    // An input that gave nothing (an empty file, a pipe whose writer wrote
    // nothing) gives an empty output only where nothing stands yet: it
    // never replaces an earlier result.
    const bool gaveNothing = read.lines == 0;
    const int placeError = output_->Place(!gaveNothing);
    if (placeError == EEXIST && gaveNothing) {
      Report(i, "gave no line; " + Untouched(outputPath));
    } else if (placeError != 0 && !files::IsPlacedWithoutSync(placeError)) {
      Report(i, "cannot put output in place at " + outputPath + ": " + ErrorText(placeError) +
                    "; " + Untouched(outputPath));
    } else {
      // In place, though perhaps not yet lasting: the index names it too.
      if (files::IsPlacedWithoutSync(placeError)) {
        Report(i, "output " + outputPath + " was put in place, but its folder could not be synced: " +
                      ErrorText(files::SyncErrorOf(placeError)) + "; it may not outlast a power cut");
      }
      written_[i] = true;
      if (options_.onOutputWritten) options_.onOutputWritten(Position(i), outputPath);
    }
    output_->Abandon();
  }

  // What the head of the file told, as warnings.
  void NoteHead(const InputReading& reading) {
    const TextDialect& d = reading.dialect;
    if (reading.noZ) collector_.NoteHead(WarningKind::NoZColumn, d.headerLine, d.header);
    if (reading.droppedValues > 0) {
      collector_.NoteHead(WarningKind::DroppedColumns, std::max<std::uint64_t>(d.headerLine, 1),
                          d.header);
    }
  }

  // Why the points read are not put in place, ending so that the output's
  // fate follows (empty where the cause is told already); none when they
  // are.
  std::optional<std::string> Verdict(const LinesRead& read, const InputReading& reading, bool writing,
                      bool warned) {
    if (source_.stopped()) return "interrupted; ";
    // An input that could not be read to its end gives no output: a part
    // of a cloud is no result to put in place of anything.
    if (!writing || read.inputFailed) return "";
    if (warned && !options_.placeWarnedOutputs) return "its input was warned about; ";
    const std::uint64_t headLines = reading.dialect.headLines;
    const std::uint64_t dataLines = read.lines > headLines ? read.lines - headLines : 0;
    if (read.misfits > kMisfitsTolerated && read.misfits > dataLines / kMisfitShareDivisor) {
      return std::to_string(read.misfits) + " of its " + std::to_string(dataLines) +
             " data lines do not fit the way the file was read (" +
             DescribeDialect(reading.dialect) +
             "); settle it with --separator C, --decimal-comma or --columns X,Y,Z; ";
    }
    if (read.points == 0 && read.lines > 0) {
      // Every line was skipped: the file holds no points the rules can see
      // (another format, text of another encoding), which is no result.
      return "none of its " + std::to_string(read.lines) +
             (read.lines == 1 ? " line is" : " lines is") + " a point; ";
    }
    return std::nullopt;
  }

  static std::vector<std::string> InputsOf(std::span<const std::string> paths) {
    std::vector<std::string> inputs(paths.begin(), paths.end());
    for (std::string& input : inputs) {
      if (input == "-") input = "/dev/stdin";
    }
    return inputs;
  }

  static std::vector<std::string> OutputsOf(std::span<const std::string> paths,
                                            const ConvertOptions& options) {
    if (!options.outputs.empty()) return options.outputs;
    std::vector<std::string> outputs;
    outputs.reserve(paths.size());
    for (const std::string& path : paths) outputs.push_back(OutputPathFor(path, options.format));
    return outputs;
  }

  // What became of an output that was not put in place.
  static std::string Untouched(const std::string& outputPath) {
    return files::StreamOfOutput(outputPath) >= 0 ||
                   files::OccupantOf(outputPath) == files::Occupant::Nothing
               ? "no output was written"
               : outputPath + " was left as it was";
  }

  std::span<const std::string> paths_;
  bool normalize_;
  const ConvertOptions& options_;
  std::vector<std::string> inputs_;   // the file each path names ("-": standard input)
  std::vector<std::string> outputs_;  // the output path of each path
  std::vector<bool> written_ = std::vector<bool>(paths_.size());  // put in place
  files::Refusals refusals_;
  ProblemList problems_;
  std::size_t current_ = 0;  // the path being converted
  double MinX = DBL_MAX;
  double MinY = DBL_MAX;
  std::vector<std::uint64_t> searchedPoints_;  // per path, in a normalising run
  bool minimaFound_ = false;                   // whether the search found any point
  InputWarningCollector collector_;
  PointSourceOptions sourceOptions_;
  PointSource source_;
  std::unique_ptr<PointOutput> output_;
  std::vector<InputWarning> unreportedWarnings_;  // when the caller wants none
  std::vector<InputWarning>& warnings_;
};

}  // namespace

std::string OutputPathFor(const std::string& inputPath) { return files::OutputPathFor(inputPath); }

std::string OutputPathFor(const std::string& inputPath, const OutputFormat& format) {
  std::string path = files::OutputPathFor(inputPath);
  if (format.container == Container::XmlPolyData) {
    path.resize(path.size() - std::string_view(".vtk").size());
    path += format.pieces > 0 ? ".pvtp" : ".vtp";
  }
  return path;
}

std::vector<ConversionProblem> ConvertFiles(std::span<const std::string> paths, bool normalize,
                                            const FileConvertedHandler& OnFileConverted,
                                            const ConvertOptions& options) {
  Run run(paths, normalize, options);
  return run.Execute(OnFileConverted);
}

}  // namespace quarnel
