#include "convert_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>

#include "carried_values.h"
#include "dialect_fields.h"
#include "file_io.h"
#include "file_policy.h"
#include "minimum_search.h"
#include "number_text.h"
#include "point_line.h"
#include "point_line_formatter.h"
#include "input_reading.h"
#include "shaped_text.h"
#include "vtk_layout.h"

namespace quarnel {
namespace {

using files::AnonymousFile;
using io::BufferedWriter;
using io::LineReader;

constexpr std::size_t kReadBufferSize = 1 << 20;
constexpr std::size_t kWriteBufferSize = 1 << 20;
constexpr std::size_t kCarriedBufferSize = 1 << 18;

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
    for (ConversionProblem& p : problems_) {
      if (p.position != position) continue;
      if (p.message.find(message) == std::string::npos) p.message += "; " + message;
      return;
    }
    problems_.push_back({position, path, message});
  }
  // In processing order (the last listed path first): each path reports
  // while its turn is on.
  std::vector<ConversionProblem> Take() { return std::move(problems_); }

 private:
  std::vector<ConversionProblem> problems_;
};

// Calls the progress handler at most once per interval, looking at the
// clock only when the reader has fetched a new block.
class ProgressThrottle {
 public:
  ProgressThrottle(const ProgressHandler& handler, std::chrono::milliseconds interval)
      : handler_(handler), interval_(interval) {}

  void Poll(std::int32_t position, bool minimumSearch, const LineReader& reader) {
    if (reader.refills() == refills_) return;
    refills_ = reader.refills();
    if (!handler_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < interval_) return;
    last_ = now;
    handler_({position, minimumSearch, reader.bytesRead(), reader.fileSize()});
  }

 private:
  const ProgressHandler& handler_;
  std::chrono::milliseconds interval_;
  std::uint64_t refills_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

// How reading an input ended, as a problem to report, or empty.
std::string InputProblem(LineReader::Status status, const LineReader& reader,
                         std::uint64_t lineNumber) {
  switch (status) {
    case LineReader::Status::TooLong:
      return "line " + std::to_string(lineNumber) +
             " is longer than 1023 characters; it and the lines after it were not converted";
    case LineReader::Status::ReadError:
      return "cannot read input: " + std::string(reader.errorText());
    case LineReader::Status::End:
      if (!reader.shrank()) return {};
      return "input shrank while it was read (" + std::to_string(reader.bytesRead()) + " of " +
             std::to_string(reader.fileSize()) + " bytes)";
    case LineReader::Status::Line:
      break;
  }
  return {};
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
        progress_(options.onProgress, options.progressInterval),
        input_(kReadBufferSize),
        output_(kWriteBufferSize),
        pointsWriter_(kWriteBufferSize),
        scalarWriter_(kWriteBufferSize),
        warnings_(options.warnings != nullptr ? *options.warnings : unreportedWarnings_) {
    input_.SetCancel(options.cancel);
    formatter_.SetFormat(options.format);
  }

  std::vector<ConversionProblem> Execute(const FileConvertedHandler& onFileConverted) {
    if (normalize_) {
      searchedPoints_.assign(paths_.size(), 0);
      {
        MinimumSearch search(MinX, MinY, options_.fieldRules, point_);
        for (std::size_t i = paths_.size(); i-- > 0 && !cancelled_;) {
          if (refusals_.Of(i).empty()) SearchMinimum(i, search);
        }
        search.Finish();
      }
      // Minima of no point at all are no values to add back: not told.
      const bool anyPoint = std::ranges::any_of(searchedPoints_, [](auto n) { return n != 0; });
      if (options_.onMinima && !cancelled_ && anyPoint) options_.onMinima(MinX, MinY);
    }
    collector_.SetShift(normalize_, MinX, MinY);
    formatter_.SetShift(normalize_, MinX, MinY);
    for (std::size_t i = paths_.size(); i-- > 0 && !cancelled_;) {
      if (!refusals_.Of(i).empty()) {
        Report(i, refusals_.Of(i));
      } else {
        Convert(i);
        if (cancelled_) break;
      }
      if (onFileConverted) onFileConverted(Position(i));
      input_.Close();
    }
    if (options_.stopped != nullptr) *options_.stopped = cancelled_;
    return problems_.Take();
  }

 private:
  static std::int32_t Position(std::size_t i) { return static_cast<std::int32_t>(i); }

  void Report(std::size_t i, const std::string& message) {
    problems_.Add(Position(i), paths_[i], message);
  }

  bool CancelRequested() noexcept {
    if (options_.cancel != nullptr && options_.cancel->load(std::memory_order_relaxed)) {
      cancelled_ = true;
    }
    return cancelled_;
  }

  // Reads the head of the open input and decides how its lines are read:
  // the encoding and line ends the reader takes from here on, and the
  // dialect or shape. The literal rules read every file as earlier
  // releases did.
  InputReading PrepareInput() {
    if (options_.fieldRules == FieldRules::Literal) return {};
    std::span<const char> head = input_.Head(kSniffedBytes);
    if (const TextEncoding encoding = EncodingOfHead({head.data(), head.size()});
        encoding != TextEncoding::Utf8) {
      input_.SetEncoding(encoding);
      head = input_.Head(kSniffedBytes);
    }
    if (HasCrLineEnds({head.data(), head.size()})) {
      input_.SetCrLineEnds();
      head = input_.Head(kSniffedBytes);
    }
    InputReading reading =
        DecideReading({head.data(), head.size()}, head.size() < kSniffedBytes, options_.reading);
    // The plain reading passes over a mark itself, as it always has.
    if (reading.marked && (reading.shaped || !reading.dialect.plain())) input_.Skip(3);
    return reading;
  }

  void SearchMinimum(std::size_t i, MinimumSearch& search) {
    int error = 0;
    if (!OpenInput(inputs_[i], error)) return;  // reported when converting
    const InputReading reading = PrepareInput();
    // A file that cannot be read as points is reported when converting.
    if (reading.problem.empty()) {
      searchedPoints_[i] = reading.shaped ? ReadShapedLines(i, PointsFor::Minima, reading).points
                           : !reading.dialect.plain()
                               ? ReadDialectLines(i, PointsFor::Minima, reading.dialect).points
                               : SearchPlainMinimum(i, search);
    }
    input_.Close();
    if (CancelRequested()) {
      Report(i, "interrupted while the minima were searched; no file was converted");
    }
  }

  // The minima of a file the plain rules read, a block of lines at a time;
  // returns the points met.
  std::uint64_t SearchPlainMinimum(std::size_t i, MinimumSearch& search) {
    char* line = nullptr;
    std::size_t length = 0;
    std::uint64_t points = 0;
    // The whole lines a read brought in as one block; Next when there are
    // none, to read on or to end the file.
    while (points < options_.maxPointsPerFile && !CancelRequested()) {
      const std::span<char> block = input_.TakeBuffered();
      if (block.empty()) {
        if (input_.Next(line, length) != LineReader::Status::Line) break;
        points += search.Add(line, length);
        continue;
      }
      const MinimumSearch::Taken taken = search.Add(block, options_.maxPointsPerFile - points);
      points += taken.points;
      if (taken.tooLong) break;
      progress_.Poll(Position(i), true, input_);
    }
    return points;
  }

  // The number of points the input is expected to give: the points the
  // minimum search met, or else the lines counted (or estimated) ahead; 0
  // for a pipe. Only the number of its digits matters.
  std::uint32_t ExpectedPointCount(std::size_t i) noexcept {
    const std::uint64_t lines = normalize_ ? searchedPoints_[i] : input_.ExpectedLines();
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(lines, options_.maxPointsPerFile));
  }

  void Convert(std::size_t i) {
    const std::string& path = paths_[i];
    const std::string& outputPath = outputs_[i];
    const std::string folder = files::FolderOf(outputPath);

    int error = 0;
    if (!OpenInput(inputs_[i], error)) {
      if (cancelled_) {
        Report(i, "interrupted; " + Untouched(outputPath));
        return;
      }
      // Nothing to convert: no output, neither over an earlier one nor a
      // file of no points where none stood (a typo, a pattern that matched
      // nothing).
      Report(i, "cannot open input: " + ErrorText(error) + "; " + Untouched(outputPath));
      return;
    }
    bool outputFailed = false;
    const auto fail = [&](const std::string& message) {
      outputFailed = true;
      Report(i, message);
    };
    const auto failWriting = [&](int writeError) {
      fail("cannot write output " + outputPath + ": " + ErrorText(writeError));
    };
    // Opened once: all that follows happens in this folder, even should its
    // path lead elsewhere meanwhile.
    const files::OutputFolder outputFolder(folder);
    const files::Occupant occupant = files::OccupantOf(outputFolder, outputPath);
    if (occupant == files::Occupant::Other) {
      fail(outputPath + " exists and is not a regular file; it was not replaced");
    } else if (occupant == files::Occupant::ReadOnlyFile) {
      fail(outputPath + " is read-only");  // as cp leaves it
    }

    AnonymousFile output(outputFolder, AnonymousFile::Kind::Output);
    if (!outputFailed && output.fd() < 0) fail(CannotCreate(outputPath, folder, output.error()));
    // Without an output, the lines are still read: the values they leave
    // behind carry over to the next file.
    const bool writing = !outputFailed;
    // The output is made before the input is read: a folder that takes none
    // is told before a pipe is used up. The lines are counted before the
    // head is read ahead, which the count must not see.
    const std::uint32_t expectedPoints = ExpectedPointCount(i);
    const InputReading reading = PrepareInput();
    if (!reading.problem.empty()) {
      Report(i, reading.problem + "; " + Untouched(outputPath));
      return;  // the nameless output vanishes with its descriptor
    }
    const TextDialect& d = reading.dialect;
    if (reading.noZ) collector_.NoteHead(WarningKind::NoZColumn, d.headerLine, d.header);
    if (reading.droppedValues > 0) {
      collector_.NoteHead(WarningKind::DroppedColumns, std::max<std::uint64_t>(d.headerLine, 1),
                          d.header);
    }
    // The point lines go straight into the output, after room for the head
    // with the expected number of points; should the number come out with
    // other digits, they move to a fresh output at the end. The scalar lines
    // wait in a staging file.
    const std::size_t pointsAt = layout_.Head(expectedPoints).size();
    AnonymousFile scalars;
    if (writing) {
      if (::lseek(output.fd(), static_cast<off_t>(pointsAt), SEEK_SET) < 0) failWriting(errno);
      pointsWriter_.Attach(output.fd());
      scalars = AnonymousFile(outputFolder, AnonymousFile::Kind::Staging);
      scalarWriter_.Attach(scalars.fd());
      if (scalars.fd() < 0 && !outputFailed) {
        fail("cannot create staging data in " + folder + ": " + ErrorText(scalars.error()));
      }
    }
    // Each carried array's values wait in a staging file of their own.
    const std::vector<CarriedArray>& arrays = reading.dialect.arrays;
    std::vector<AnonymousFile> carriedFiles;
    while (carriedWriters_.size() < arrays.size()) {
      carriedWriters_.push_back(std::make_unique<BufferedWriter>(kCarriedBufferSize));
    }
    for (std::size_t a = 0; writing && a < arrays.size(); ++a) {
      carriedFiles.emplace_back(outputFolder, AnonymousFile::Kind::Staging);
      carriedWriters_[a]->Attach(carriedFiles.back().fd());
      if (carriedFiles.back().fd() < 0 && !outputFailed) {
        fail("cannot create staging data in " + folder + ": " +
             ErrorText(carriedFiles.back().error()));
      }
    }

    const PointsFor use = writing ? PointsFor::Output : PointsFor::Nothing;
    const LinesRead read = reading.shaped ? ReadShapedLines(i, use, reading)
                           : !reading.dialect.plain() ? ReadDialectLines(i, use, reading.dialect)
                           : options_.fieldRules == FieldRules::Default
                               ? ReadLines<FieldRules::Default>(i, writing, reading.dialect.headLines)
                               : ReadLines<FieldRules::Literal>(i, writing, 0);
    const std::uint32_t PointCount = read.points;
    const bool warned = collector_.MoveInto(Position(i), path, warnings_);

    formatter_.Drain();

    if (cancelled_) {
      Report(i, "interrupted; " + Untouched(outputPath));
      return;  // the nameless output and staging files vanish with their descriptors
    }
    if (!writing || read.inputFailed) {
      // An input that could not be read to its end gives no output: a part
      // of a cloud is no result to put in place of anything.
      Report(i, Untouched(outputPath));
      return;
    }
    if (warned && !options_.placeWarnedOutputs) {
      Report(i, "its input was warned about; " + Untouched(outputPath));
      return;
    }
    const std::uint64_t dataLines =
        read.lines > reading.dialect.headLines ? read.lines - reading.dialect.headLines : 0;
    if (read.misfits > kMisfitsTolerated && read.misfits > dataLines / kMisfitShareDivisor) {
      Report(i, std::to_string(read.misfits) + " of its " + std::to_string(dataLines) +
                    " data lines do not fit the way the file was read (" +
                    DescribeDialect(reading.dialect) +
                    "); settle it with --separator C, --decimal-comma or --columns X,Y,Z; " +
                    Untouched(outputPath));
      return;
    }
    if (PointCount == 0 && read.lines > 0) {
      // Every line was skipped: the file holds no points the rules can see
      // (another format, text of another encoding), which is no result.
      Report(i, "none of its " + std::to_string(read.lines) +
                    (read.lines == 1 ? " line is" : " lines is") + " a point; " +
                    Untouched(outputPath));
      return;
    }

    const std::uint64_t pointBytes = pointsWriter_.bytesWritten();
    if (!pointsWriter_.Finish() && !outputFailed) failWriting(pointsWriter_.error());
    const std::uint64_t scalarBytes = FinishStaging(i, scalarWriter_, outputFailed);

    const std::string head = layout_.Head(PointCount);
    AnonymousFile moved;  // the output, when the points had to move
    if (!outputFailed && head.size() == pointsAt) {
      output_.Attach(output.fd());  // its position is right after the points
      output_.WriteAt(0, head);
    } else if (!outputFailed) {
      moved = AnonymousFile(outputFolder, AnonymousFile::Kind::Output);
      output_.Attach(moved.fd());
      if (moved.fd() < 0) {
        fail(CannotCreate(outputPath, folder, moved.error()));
      } else {
        output_.Write(head);
        CopyBack(i, output.fd(), pointsAt, pointBytes, outputFailed);
      }
    }
    std::vector<std::uint64_t> carriedBytes;
    for (std::size_t a = 0; a < arrays.size(); ++a) {
      carriedBytes.push_back(FinishStaging(i, *carriedWriters_[a], outputFailed));
    }
    if (!outputFailed) {
      layout_.WriteCellsAndPointDataHeader(output_, PointCount);
      CopyBack(i, scalars.fd(), 0, scalarBytes, outputFailed);
      output_.Write(layout_.Tail());
      for (std::size_t a = 0; a < arrays.size() && !outputFailed; ++a) {
        output_.Write(layout_.ArrayHead(arrays[a]));
        CopyBack(i, carriedFiles[a].fd(), 0, carriedBytes[a], outputFailed);
        output_.Write(layout_.Tail());
      }
    }
    scalars.Drop();
    for (AnonymousFile& f : carriedFiles) f.Drop();
    if (!outputFailed && !output_.Finish()) failWriting(output_.error());
    if (outputFailed) {
      Report(i, Untouched(outputPath));
      return;
    }

    // A pipe, a FIFO or a device that gave nothing gives an empty output
    // only where nothing stands yet: it never replaces an earlier result.
    const bool gaveNothing = read.lines == 0 && !input_.regular();
    AnonymousFile& finished = moved.fd() >= 0 ? moved : output;
    const int placeError = finished.PlaceAt(outputPath, !gaveNothing);
    if (placeError == EEXIST && gaveNothing) {
      Report(i, "gave no line; " + Untouched(outputPath));
    } else if (placeError != 0) {
      Report(i, "cannot put output in place at " + outputPath + ": " + ErrorText(placeError) +
                    "; " + Untouched(outputPath));
    } else if (options_.onOutputWritten) {
      options_.onOutputWritten(Position(i), outputPath);
    }
  }

  struct LinesRead {
    std::uint64_t lines = 0;
    std::uint32_t points = 0;
    std::uint64_t misfits = 0;  // data lines with text where a number is, or values missing
    bool inputFailed = false;  // the input could not be read to its end
  };

  // What the points read are for.
  enum class PointsFor : unsigned char {
    Minima,   // the minimum search of a normalising run
    Output,   // the output being written
    Nothing,  // a conversion without an output: only counted
  };

  // A line that is no point and not what the file's writer could have
  // meant as one: text where numbers stand, values missing; a comment line
  // ('#', '%', '!') is neither.
  static bool IsMisfit(LineVerdict verdict, std::string_view line) noexcept {
    if (verdict != LineVerdict::Text && verdict != LineVerdict::FewerValues) return false;
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ||
           (line[first] != '#' && line[first] != '%' && line[first] != '!');
  }

  // Ends the reading at a line that is not one: a problem to report, or
  // the end of the file.
  void EndOfLines(std::size_t i, LineReader::Status status, LinesRead& read) {
    const std::string problem = InputProblem(status, input_, read.lines + 1);
    if (!problem.empty()) {
      Report(i, problem);
      if (status != LineReader::Status::TooLong) read.inputFailed = true;
    }
  }

  // Reads the open input to its end, a stop, or until `onLine(line, length,
  // read)` returns false; it gets every line after the first `headLines`,
  // counted in read.lines. How the input ended is reported unless
  // `searching` (the conversion reports it).
  template <typename OnLine>
  LinesRead ForEachLine(std::size_t i, std::uint64_t headLines, bool searching, OnLine&& onLine) {
    LinesRead read;
    char* line = nullptr;
    std::size_t length = 0;
    for (;;) {
      const LineReader::Status status = input_.Next(line, length);
      if (CancelRequested()) break;
      if (status != LineReader::Status::Line) {
        if (!searching) EndOfLines(i, status, read);
        break;
      }
      if (++read.lines <= headLines) [[unlikely]] continue;
      if (!onLine(line, length, read)) break;
      progress_.Poll(Position(i), searching, input_);
    }
    return read;
  }

  // A point read, its carried values in carried_: into the minima, or
  // counted and, for the output, written. False when the file has given the
  // most points it may.
  bool TakeReadPoint(std::size_t i, PointsFor use, LinesRead& read, const PointRead& p,
                     const TextDialect& dialect) {
    if (use == PointsFor::Minima) {
      if (read.points == options_.maxPointsPerFile) return false;
      ++read.points;
      if (p.x < MinX) MinX = p.x;
      if (p.y < MinY) MinY = p.y;
      return true;
    }
    if (!TakePoint(i, read)) return false;
    if (use == PointsFor::Output) {
      formatter_.Add({p.x, p.y, p.z});
      const double* values = carried_.data();
      for (std::size_t a = 0; a < dialect.arrays.size(); ++a) {
        WriteCarriedValues(*carriedWriters_[a], dialect.arrays[a], values, options_.format);
        values += dialect.arrays[a].components();
      }
    }
    return true;
  }

  // A point of a grid, mesh or molecule file with its attributes: the
  // carried values into carried_, and whether all fit a VTK file of floats.
  PointRead ShapedPointRead(const ShapedPoint& p, const double* attributes,
                            const TextDialect& dialect) noexcept {
    bool fits = std::fabs(p.x) <= FLT_MAX && std::fabs(p.y) <= FLT_MAX && std::fabs(p.z) <= FLT_MAX;
    bool colours = true;
    double* out = carried_.data();
    for (const CarriedArray& array : dialect.arrays) {
      for (int c = 0; c < array.components(); ++c) {
        const double v = attributes[array.columns[static_cast<std::size_t>(c)]];
        if (array.kind == ArrayKind::Colour && !IsColourValue(v)) colours = false;
        if (!(std::fabs(v) <= FLT_MAX)) fits = false;
        *out++ = v;
      }
    }
    if (!fits) return {LineVerdict::BeyondFloat, 0, 0, 0};
    if (!colours) return {LineVerdict::NotColour, 0, 0, 0};
    return {LineVerdict::Point, p.x, p.y, p.z};
  }

  // Reads the body of a grid, mesh or molecule file, each point for `use`.
  LinesRead ReadShapedLines(std::size_t i, PointsFor use, const InputReading& reading) {
    ShapedBody body(*reading.shaped);
    const TextDialect& dialect = reading.dialect;
    const std::size_t attributes = reading.shaped->attributes.size();
    const bool searching = use == PointsFor::Minima;
    carried_.resize(dialect.carriedValues() + 1);
    bool full = false;  // the file gave the most points it may
    LinesRead read = ForEachLine(i, dialect.headLines, searching,
                                 [&](char* line, std::size_t length, LinesRead& lines) {
      if (body.done()) return false;
      shapedPoints_.clear();
      shapedValues_.clear();
      if (!body.Take({line, length}, shapedPoints_, shapedValues_)) {
        ++lines.misfits;
        if (!searching) {
          collector_.CheckLine(lines.lines, {line, length}, PointRead{LineVerdict::Text, 0, 0, 0});
        }
      }
      for (std::size_t k = 0; k < shapedPoints_.size(); ++k) {
        const PointRead point =
            ShapedPointRead(shapedPoints_[k], shapedValues_.data() + k * attributes, dialect);
        if (!IsPoint(point.verdict)) {
          if (!searching) collector_.CheckLine(lines.lines, {line, length}, point);
          continue;
        }
        if (!TakeReadPoint(i, use, lines, point, dialect)) {
          full = true;
          return false;
        }
      }
      return true;
    });
    if (!searching && !full && !cancelled_ && !read.inputFailed) {
      if (const std::string lack = body.Finish(); !lack.empty()) {
        Report(i, reading.shaped->name + ": " + lack);
        read.inputFailed = true;
      }
    }
    return read;
  }

  // Reads the open input by its dialect, each point for `use`.
  LinesRead ReadDialectLines(std::size_t i, PointsFor use, const TextDialect& dialect) {
    const bool searching = use == PointsFor::Minima;
    carried_.resize(dialect.carriedValues() + 1);
    return ForEachLine(i, dialect.headLines, searching,
                       [&](char* line, std::size_t length, LinesRead& read) {
      const PointRead point = ReadDialectPoint({line, length}, dialect, fields_, carried_.data());
      if (!searching) collector_.CheckLine(read.lines, {line, length}, point);
      if (IsPoint(point.verdict)) [[likely]] return TakeReadPoint(i, use, read, point, dialect);
      if (IsMisfit(point.verdict, {line, length})) ++read.misfits;
      return true;
    });
  }

  // Reads the open input to its end, or to the most points a file may give,
  // and hands each point to the formatter when `writing`.
  template <FieldRules kRules>
  LinesRead ReadLines(std::size_t i, bool writing, std::uint64_t headLines) {
    return ForEachLine(i, headLines, false, [&](char* line, std::size_t length, LinesRead& read) {
      if constexpr (kRules == FieldRules::Default) {
        const PointRead point = ReadPointFields(line, length);
        collector_.CheckLine(read.lines, {line, length}, point);
        if (IsPoint(point.verdict)) [[likely]] {
          if (!TakePoint(i, read)) return false;
          if (writing) formatter_.Add({point.x, point.y, point.z});
        } else if (IsMisfit(point.verdict, {line, length})) {
          ++read.misfits;
        }
      } else {
        // Every line is a point: one past the most is not even parsed, so
        // that it leaves the values as they were.
        if (!TakePoint(i, read)) return false;
        const PointLineShape shape = ParsePointLine(line, point_);
        collector_.CheckLine(read.lines, {line, length}, shape, point_.x, point_.y, point_.z);
        if (writing) formatter_.Add({point_.x, point_.y, point_.z});
      }
      return true;
    });
  }

  // Counts a point; false, with the problem reported, when the file already
  // gave the most points it may.
  bool TakePoint(std::size_t i, LinesRead& read) {
    if (read.points == options_.maxPointsPerFile) [[unlikely]] {
      Report(i, "more than " + std::to_string(options_.maxPointsPerFile) +
                    " points; the lines after it were not converted");
      return false;
    }
    ++read.points;
    return true;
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
    for (const std::string& path : paths) outputs.push_back(files::OutputPathFor(path));
    return outputs;
  }

  // Opens an input. A FIFO's open waits for its writer; a signal that came
  // to stop the run ends the wait, others do not.
  bool OpenInput(const std::string& path, int& error) noexcept {
    while (!input_.Open(path.c_str(), error)) {
      if (error != EINTR || CancelRequested()) return false;
    }
    return true;
  }

  // An output that could not be made: named with its folder, where the
  // cause (no such folder, no right to write in it) most often lies.
  static std::string CannotCreate(const std::string& outputPath, const std::string& folder,
                                  int error) {
    return "cannot create output " + outputPath + " in folder " + folder + ": " +
           ErrorText(error);
  }

  // What became of an output that was not put in place.
  static std::string Untouched(const std::string& outputPath) {
    return files::OccupantOf(outputPath) == files::Occupant::Nothing
               ? "no output was written"
               : outputPath + " was left as it was";
  }

  // Writes out the staging data that `writer` holds; returns its size. A
  // failure is reported and fails the output.
  std::uint64_t FinishStaging(std::size_t i, BufferedWriter& writer, bool& outputFailed) {
    const std::uint64_t size = writer.bytesWritten();
    // Staging that was never made has been reported already.
    if (!writer.Finish() && !outputFailed) {
      outputFailed = true;
      Report(i, "cannot write staging data: " + ErrorText(writer.error()));
    }
    return size;
  }

  // Copies `size` bytes of `fd` from `offset` on into the output.
  void CopyBack(std::size_t i, int fd, std::uint64_t offset, std::uint64_t size,
                bool& outputFailed) {
    int error = 0;
    const std::int64_t copied = ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0
                                    ? output_.CopyFrom(fd, size, error)
                                    : (error = errno, -1);
    if (copied < 0) {
      outputFailed = true;
      Report(i, "cannot read staging data back: " + ErrorText(error));
    } else if (static_cast<std::uint64_t>(copied) != size) {
      outputFailed = true;
      Report(i, "staging data did not read back as written");
    }
  }

  std::span<const std::string> paths_;
  bool normalize_;
  const ConvertOptions& options_;
  std::vector<std::string> inputs_;   // the file each path names ("-": standard input)
  std::vector<std::string> outputs_;  // the output path of each path
  vtk::Layout layout_{options_.format};
  files::Refusals refusals_;
  ProgressThrottle progress_;
  ProblemList problems_;
  bool cancelled_ = false;
  double MinX = DBL_MAX;
  double MinY = DBL_MAX;
  LineReader input_;
  BufferedWriter output_;
  BufferedWriter pointsWriter_;
  BufferedWriter scalarWriter_;
  PointLineFormatter formatter_{pointsWriter_, scalarWriter_};
  std::vector<std::uint64_t> searchedPoints_;  // per path, in a normalising run
  PointValues point_;  // what the literal rules carry from line to line
  std::vector<std::unique_ptr<BufferedWriter>> carriedWriters_;  // one per carried array
  std::vector<std::string_view> fields_;  // a line's fields, cut by its dialect
  std::vector<double> carried_;           // a point's carried values
  std::vector<ShapedPoint> shapedPoints_;  // the points of a grid's line
  std::vector<double> shapedValues_;       // and their attributes
  InputWarningCollector collector_;
  std::vector<InputWarning> unreportedWarnings_;  // when the caller wants none
  std::vector<InputWarning>& warnings_;
};

}  // namespace

std::string OutputPathFor(const std::string& inputPath) { return files::OutputPathFor(inputPath); }

std::vector<ConversionProblem> ConvertFiles(std::span<const std::string> paths, bool normalize,
                                            const FileConvertedHandler& OnFileConverted,
                                            const ConvertOptions& options) {
  Run run(paths, normalize, options);
  return run.Execute(OnFileConverted);
}

}  // namespace quarnel
