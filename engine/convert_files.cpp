#include "convert_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cstring>
#include <string_view>

#include "extended.h"
#include "file_io.h"
#include "minimum_search.h"
#include "number_text.h"
#include "point_line.h"
#include "staging_formatter.h"
#include "vtk_layout.h"

namespace quarnel {
namespace {

using io::BufferedWriter;
using io::Links;
using io::LineReader;

constexpr std::size_t kReadBufferSize = 1 << 20;
constexpr std::size_t kWriteBufferSize = 1 << 20;
constexpr auto kProgressInterval = std::chrono::milliseconds(50);
std::string ErrorText(int error) { return std::strerror(error); }

// Staging files are opened without following links; say so plainly.
std::string StagingErrorText(int error) {
  return error == ELOOP ? "it is a symbolic link, which is never followed" : ErrorText(error);
}

// The problems of one run, at most one entry per path.
class ProblemList {
 public:
  void Add(std::int32_t position, const std::string& path, const std::string& message) {
    for (ConversionProblem& p : problems_) {
      if (p.position != position) continue;
      if (p.message.find(message) == std::string::npos) p.message += "; " + message;
      return;
    }
    problems_.push_back({position, path, message});
  }
  std::vector<ConversionProblem> Take() { return std::move(problems_); }

 private:
  std::vector<ConversionProblem> problems_;
};

// Calls the progress handler at most once per kProgressInterval, looking at
// the clock only when the reader has fetched a new block.
class ProgressThrottle {
 public:
  explicit ProgressThrottle(const ProgressHandler& handler) : handler_(handler) {}

  void Poll(std::int32_t position, bool minimumSearch, const LineReader& reader) {
    if (reader.refills() == refills_) return;
    refills_ = reader.refills();
    if (!handler_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kProgressInterval) return;
    last_ = now;
    handler_({position, minimumSearch, reader.bytesRead(), reader.fileSize()});
  }

 private:
  const ProgressHandler& handler_;
  std::uint64_t refills_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

// Why a path is not to be converted at all, or empty when it may be.
std::string RefusalOf(const std::string& path) {
  if (path.size() < kMinPathLength) return "path has fewer than 4 characters; not converted";
  if (path.size() > kMaxLineLength) return "path is longer than 1023 characters; not converted";
  if (std::memchr(path.data(), '\0', path.size()) != nullptr) {
    return "path contains a NUL character; not converted";
  }
  const std::string output = OutputPathFor(path);
  struct stat in {}, out {};
  if (output == path ||
      (::stat(path.c_str(), &in) == 0 && ::stat(output.c_str(), &out) == 0 &&
       in.st_dev == out.st_dev && in.st_ino == out.st_ino)) {
    return "its output would be the input file itself; not converted";
  }
  return {};
}

std::string LineProblem(LineReader::Status status, const LineReader& reader,
                        std::uint64_t lineNumber) {
  if (status == LineReader::Status::TooLong) {
    return "line " + std::to_string(lineNumber) +
           " is longer than 1023 characters; it and the lines after it were not converted";
  }
  return "cannot read input: " + ErrorText(reader.error());
}

class Run {
 public:
  Run(std::span<const std::string> paths, bool normalize, const ConvertOptions& options)
      : paths_(paths),
        normalize_(normalize),
        options_(options),
        progress_(options.onProgress),
        input_(kReadBufferSize),
        output_(kWriteBufferSize),
        pointsStaging_(kWriteBufferSize),
        scalarStaging_(kWriteBufferSize) {
    refused_.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const std::string refusal = RefusalOf(paths[i]);
      refused_.push_back(!refusal.empty());
      if (refused_.back()) Report(i, refusal);
    }
  }

  std::vector<ConversionProblem> Execute(const FileConvertedHandler& onFileConverted) {
    formatter_.SetSeparator(DecimalSeparator);
    if (normalize_) {
      MinimumSearch search(MinX, MinY);
      for (std::size_t i = paths_.size(); i-- > 0;) {
        if (!refused_[i]) SearchMinimum(i, search);
      }
      search.Finish();
    }
    for (std::size_t i = paths_.size(); i-- > 0;) {
      if (!refused_[i]) Convert(i);
      if (onFileConverted) onFileConverted(Position(i));
      if (output_.IsOpen() && !output_.Close()) ReportOutputWriteError(i);
      input_.Close();
    }
    RemoveStagingFile(kScalarStagingName);
    RemoveStagingFile(kPointsStagingName);
    return problems_.Take();
  }

 private:
  static std::int32_t Position(std::size_t i) { return static_cast<std::int32_t>(i); }

  void Report(std::size_t i, const std::string& message) {
    problems_.Add(Position(i), paths_[i], message);
  }

  void SearchMinimum(std::size_t i, MinimumSearch& search) {
    int error = 0;
    if (!input_.Open(paths_[i].c_str(), Links::Follow, error)) return;  // reported when converting
    char* line = nullptr;
    std::size_t length = 0;
    std::uint64_t lines = 0;
    while (lines < options_.maxPointsPerFile &&
           input_.Next(line, length) == LineReader::Status::Line) {
      search.Add(line, length);
      ++lines;
      progress_.Poll(Position(i), true, input_);
    }
    input_.Close();
  }

  void Convert(std::size_t i) {
    const std::string& path = paths_[i];
    std::uint32_t PointCount = 0;

    int error = 0;
    if (!input_.Open(path.c_str(), Links::Follow, error)) {
      Report(i, "cannot open input: " + ErrorText(error));
    }
    const std::string outputPath = OutputPathFor(path);
    if (!output_.Open(outputPath.c_str(), Links::Follow)) {
      Report(i, "cannot create output " + outputPath + ": " + ErrorText(output_.error()));
    }
    vtk::WriteHeader(output_);
    const bool scalarOpened = OpenStaging(i, scalarStaging_, kScalarStagingName);
    const bool pointsOpened = OpenStaging(i, pointsStaging_, kPointsStagingName);

    char* line = nullptr;
    std::size_t length = 0;
    for (;;) {
      const LineReader::Status status = input_.Next(line, length);
      if (status == LineReader::Status::End) break;
      if (status != LineReader::Status::Line) {
        Report(i, LineProblem(status, input_, std::uint64_t{PointCount} + 1));
        break;
      }
      if (PointCount == options_.maxPointsPerFile) {
        Report(i, "more than " + std::to_string(options_.maxPointsPerFile) +
                      " points; the lines after it were not converted");
        break;
      }
      ParsePointLine(line);
      formatter_.Add(CurrentPoint());
      ++PointCount;
      progress_.Poll(Position(i), false, input_);
    }

    formatter_.Drain();
    vtk::WritePointsLine(output_, PointCount);
    CloseStaging(i, pointsStaging_, kPointsStagingName);
    CloseStaging(i, scalarStaging_, kScalarStagingName);

    // The staging lines are already in their final form, each with its line
    // end, so they go to the output as they stand. A staging file this input
    // could not write is not read back: its lines would be an older input's.
    io::FileHandle scalarReader = OpenStagingForReading(i, scalarOpened, kScalarStagingName);
    io::FileHandle pointsReader = OpenStagingForReading(i, pointsOpened, kPointsStagingName);
    CopyStaging(i, pointsReader, pointsStaging_, kPointsStagingName);
    vtk::WriteCellsAndPointDataHeader(output_, PointCount);
    CopyStaging(i, scalarReader, scalarStaging_, kScalarStagingName);
    pointsReader.Close();
    scalarReader.Close();

    if (output_.IsOpen() && !output_.Flush()) ReportOutputWriteError(i);
  }

  void ReportOutputWriteError(std::size_t i) {
    Report(i, "cannot write output " + OutputPathFor(paths_[i]) + ": " +
                  ErrorText(output_.error()));
  }

  PointRecord CurrentPoint() const noexcept {
    if (!normalize_) return {PointX, PointY, PointZ};
    // One subtraction each, kept at 64-bit significand precision.
    return {Difference(PointX, MinX), Difference(PointY, MinY), PointZ};
  }

  bool OpenStaging(std::size_t i, BufferedWriter& writer, const char* name) {
    if (writer.Open(name, Links::Refuse)) return true;
    Report(i, std::string("cannot create staging file ") + name + ": " +
                  StagingErrorText(writer.error()));
    return false;
  }

  void CloseStaging(std::size_t i, BufferedWriter& writer, const char* name) {
    if (writer.IsOpen() && !writer.Close()) {
      Report(i, std::string("cannot write staging file ") + name + ": " +
                    ErrorText(writer.error()));
    }
  }

  io::FileHandle OpenStagingForReading(std::size_t i, bool written, const char* name) {
    if (!written) return {};
    int error = 0;
    io::FileHandle file = io::OpenForReading(name, Links::Refuse, error);
    if (!file.IsOpen()) {
      Report(i, std::string("cannot read staging file ") + name + ": " + StagingErrorText(error));
    }
    return file;
  }

  void CopyStaging(std::size_t i, const io::FileHandle& reader, const BufferedWriter& writer,
                   const char* name) {
    if (!reader.IsOpen()) return;
    int error = 0;
    const std::int64_t copied = output_.CopyFrom(reader.fd(), writer.bytesWritten(), error);
    if (copied < 0) {
      Report(i, std::string("cannot read staging file ") + name + ": " + ErrorText(error));
    } else if (static_cast<std::uint64_t>(copied) != writer.bytesWritten()) {
      Report(i, std::string("staging file ") + name +
                    " did not read back as written; the output is incomplete");
    }
  }

  static void RemoveStagingFile(const char* name) {
    // Only a plain file: a link or a folder of that name was never used.
    struct stat info {};
    if (::lstat(name, &info) == 0 && S_ISREG(info.st_mode)) ::unlink(name);
  }

  std::span<const std::string> paths_;
  bool normalize_;
  const ConvertOptions& options_;
  ProgressThrottle progress_;
  ProblemList problems_;
  std::vector<bool> refused_;  // not to be touched at all, and reported so
  double MinX = DBL_MAX;
  double MinY = DBL_MAX;
  LineReader input_;
  BufferedWriter output_;
  BufferedWriter pointsStaging_;
  BufferedWriter scalarStaging_;
  StagingFormatter formatter_{pointsStaging_, scalarStaging_};
};

}  // namespace

std::string OutputPathFor(const std::string& inputPath) {
  const std::size_t keep = inputPath.size() >= 4 ? inputPath.size() - 4 : 0;
  return inputPath.substr(0, keep) + ".vtk";
}

std::vector<ConversionProblem> ConvertFiles(std::span<const std::string> paths, bool normalize,
                                            const FileConvertedHandler& OnFileConverted,
                                            const ConvertOptions& options) {
  Run run(paths, normalize, options);
  return run.Execute(OnFileConverted);
}

}  // namespace quarnel
