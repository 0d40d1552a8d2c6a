#include "convert_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "carried_values.h"
#include "dialect_fields.h"
#include "file_io.h"
#include "file_policy.h"
#include "minimum_search.h"
#include "number_text.h"
#include "point_line.h"
#include "point_line_formatter.h"
#include "shaped_text.h"
#include "column_names.h"
#include "vtk_layout.h"

namespace quarnel {
namespace {

using files::AnonymousFile;
using io::BufferedWriter;
using io::LineReader;

constexpr std::size_t kReadBufferSize = 1 << 20;
constexpr std::size_t kWriteBufferSize = 1 << 20;
constexpr std::size_t kCarriedBufferSize = 1 << 18;
// The head of a file that its dialect is sniffed from.
constexpr std::size_t kSniffedBytes = 1 << 16;
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// A file's lines that do not fit its dialect (text where its numbers stand,
// values missing) make it a problem past this share of its data lines, and
// past kMisfitsTolerated lines: a file read that way is not the cloud its
// writer meant.
constexpr std::uint64_t kMisfitShareDivisor = 100;
constexpr std::uint64_t kMisfitsTolerated = 2;

// How a file is read: its dialect, or why it cannot be read as points.
struct InputReading {
  TextDialect dialect;
  std::string problem;
  bool noZ = false;
  // A grid, mesh or molecule file: its head, read by ShapedBody.
  std::optional<ShapedHead> shaped;
};

// The arrays of a shaped file's attributes: colours and normals by their
// names, the others one each; their columns are the attributes' indices.
std::vector<CarriedArray> ArraysOfAttributes(const std::vector<std::string>& names) {
  std::vector<CarriedArray> arrays;
  std::array<int, 3> colour{-1, -1, -1};
  std::array<int, 3> normal{-1, -1, -1};
  for (std::size_t a = 0; a < names.size(); ++a) {
    const int at = static_cast<int>(a);
    switch (RoleOfName(names[a])) {
      case ColumnRole::Red: colour[0] = at; break;
      case ColumnRole::Green: colour[1] = at; break;
      case ColumnRole::Blue: colour[2] = at; break;
      case ColumnRole::NormalX: normal[0] = at; break;
      case ColumnRole::NormalY: normal[1] = at; break;
      case ColumnRole::NormalZ: normal[2] = at; break;
      default: break;
    }
  }
  const auto whole = [](const std::array<int, 3>& c) { return std::ranges::none_of(c, [](int k) { return k < 0; }); };
  for (std::size_t a = 0; a < names.size(); ++a) {
    const int at = static_cast<int>(a);
    const bool inColour = whole(colour) && std::ranges::find(colour, at) != colour.end();
    const bool inNormal = whole(normal) && std::ranges::find(normal, at) != normal.end();
    if (inColour) {
      if (at == std::ranges::min(colour)) arrays.push_back({"RGB", ArrayKind::Colour, colour});
    } else if (inNormal) {
      if (at == std::ranges::min(normal)) arrays.push_back({"Normals", ArrayKind::Normal, normal});
    } else {
      std::string name = ArrayNameOf(names[a]);
      if (name.empty()) name = "property_" + std::to_string(a + 1);
      arrays.push_back({name, ArrayKind::Scalar, {at, -1, -1}});
    }
  }
  return arrays;
}

// The lines of a head, cut at LF, a CR before it dropped; the last one only
// when the head is the whole file (else it may be cut short).
std::vector<std::string_view> HeadLines(std::string_view head, bool wholeFile) {
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    const std::size_t lf = head.find('\n');
    if (lf == std::string_view::npos) {
      if (wholeFile) lines.push_back(head);
      break;
    }
    std::string_view line = head.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    head.remove_prefix(lf + 1);
  }
  return lines;
}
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
  // dialect. The literal rules read every file as earlier releases did.
  InputReading PrepareInput() {
    InputReading reading;
    if (options_.fieldRules == FieldRules::Literal) return reading;
    std::span<const char> head = input_.Head(kSniffedBytes);
    const std::string_view start(head.data(), std::min<std::size_t>(head.size(), 2));
    if (start == "\xFF\xFE" || start == "\xFE\xFF") {
      input_.SetEncoding(start[0] == '\xFF' ? TextEncoding::Utf16LE : TextEncoding::Utf16BE);
      reading.dialect.encoding = start[0] == '\xFF' ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
      head = input_.Head(kSniffedBytes);
    }
    std::string_view text(head.data(), head.size());
    if (text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos) {
      input_.SetCrLineEnds();
      reading.dialect.lineEnds = LineEnds::Cr;
      head = input_.Head(kSniffedBytes);
      text = {head.data(), head.size()};
    }
    const bool marked = text.starts_with(kUtf8Mark);
    if (marked) text.remove_prefix(3);
    const bool wholeFile = head.size() < kSniffedBytes;
    const std::vector<std::string_view> lines = HeadLines(text, wholeFile);
    if (options_.reading.columns.empty() && !options_.reading.separator && !options_.reading.decimalComma) {
      const std::span<const std::string_view> look(lines.data(), std::min(lines.size(), kShapeLookLines));
      ShapedHead shape = RecogniseShape(look, wholeFile && look.size() == lines.size());
      if (shape.shape != TextShape::PointList) {
        if (shape.shape == TextShape::Refused) {
          reading.problem = "cannot be read as points: it looks like " + shape.name + " (" + shape.error + ")";
        } else if (!shape.error.empty()) {
          reading.problem = "cannot be read as points: it looks like " + shape.name + ", but " + shape.error;
        }
        if (marked) input_.Skip(3);
        reading.dialect.headLines = shape.headLines;
        if (!options_.reading.xyzOnly) reading.dialect.arrays = ArraysOfAttributes(shape.attributes);
        reading.shaped = std::move(shape);
        return reading;
      }
    }
    SniffedDialect sniffed = SniffDialect(lines, options_.reading);
    sniffed.dialect.encoding = reading.dialect.encoding;
    sniffed.dialect.lineEnds = reading.dialect.lineEnds;
    reading.dialect = std::move(sniffed.dialect);
    reading.problem = std::move(sniffed.problem);
    reading.noZ = sniffed.noZ;
    // The plain reading passes over a mark itself, as it always has.
    if (marked && !reading.dialect.plain()) input_.Skip(3);
    if (!reading.problem.empty()) {
      reading.problem = "cannot be read as points: " + reading.problem;
    }
    return reading;
  }

  // Lowers the minima by the points of a file read by its dialect.
  void SearchMinimumByDialect(std::size_t i, const InputReading& reading) {
    char* line = nullptr;
    std::size_t length = 0;
    std::uint64_t lines = 0;
    std::uint64_t points = 0;
    carried_.resize(reading.dialect.carriedValues() + 1);
    while (points < options_.maxPointsPerFile && !CancelRequested()) {
      if (input_.Next(line, length) != LineReader::Status::Line) break;
      if (++lines <= reading.dialect.headLines) continue;
      const PointRead p = ReadDialectPoint({line, length}, reading.dialect, BeyondFloatIsPoint(),
                                           fields_, carried_.data());
      if (!IsPoint(p.verdict)) continue;
      ++points;
      if (p.x < MinX) MinX = p.x;
      if (p.y < MinY) MinY = p.y;
      progress_.Poll(Position(i), true, input_);
    }
    searchedPoints_[i] = points;
  }

  bool BeyondFloatIsPoint() const noexcept { return false; }

  void SearchMinimum(std::size_t i, MinimumSearch& search) {
    int error = 0;
    if (!OpenInput(inputs_[i], error)) return;  // reported when converting
    const InputReading reading = PrepareInput();
    if (!reading.problem.empty()) {
      input_.Close();
      return;  // reported when converting
    }
    if (reading.shaped) {
      ReadShapedLines(i, true, false, reading);
      input_.Close();
      if (CancelRequested()) {
        Report(i, "interrupted while the minima were searched; no file was converted");
      }
      return;
    }
    if (!reading.dialect.plain()) {
      SearchMinimumByDialect(i, reading);
      input_.Close();
      if (CancelRequested()) {
        Report(i, "interrupted while the minima were searched; no file was converted");
      }
      return;
    }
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
    searchedPoints_[i] = points;
    input_.Close();
    if (CancelRequested()) {
      Report(i, "interrupted while the minima were searched; no file was converted");
    }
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
    // Counted before the head is read ahead, which the count must not see.
    const std::uint32_t expectedPoints = ExpectedPointCount(i);
    const InputReading reading = PrepareInput();
    if (!reading.problem.empty()) {
      Report(i, reading.problem + "; " + Untouched(outputPath));
      return;
    }
    if (reading.noZ) {
      collector_.NoteHead(WarningKind::NoZColumn, reading.dialect.headLines, reading.dialect.header);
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

    const LinesRead read = reading.shaped ? ReadShapedLines(i, false, writing, reading)
                           : !reading.dialect.plain() ? ReadDialectLines(i, writing, reading.dialect)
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
        output_.Write(CarriedArrayHead(arrays[a], options_.format));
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

  // Reads the body of a grid, mesh or molecule file: each point to the
  // writers when `writing`, else (in the minimum search) to the minima.
  LinesRead ReadShapedLines(std::size_t i, bool searching, bool writing, const InputReading& reading) {
    LinesRead read;
    ShapedBody body(*reading.shaped);
    const TextDialect& dialect = reading.dialect;
    const std::size_t attributes = reading.shaped->attributes.size();
    carried_.resize(dialect.carriedValues() + 1);
    char* line = nullptr;
    std::size_t length = 0;
    std::uint64_t points = 0;
    while (!body.done()) {
      const LineReader::Status status = input_.Next(line, length);
      if (CancelRequested()) break;
      if (status != LineReader::Status::Line) {
        if (!searching) EndOfLines(i, status, read);
        break;
      }
      if (++read.lines <= dialect.headLines) continue;
      shapedPoints_.clear();
      shapedValues_.clear();
      if (!body.Take({line, length}, shapedPoints_, shapedValues_)) {
        ++read.misfits;
        if (!searching) collector_.CheckLine(read.lines, {line, length}, PointRead{LineVerdict::Text, 0, 0, 0});
      }
      for (std::size_t k = 0; k < shapedPoints_.size(); ++k) {
        const ShapedPoint& p = shapedPoints_[k];
        const double* values = shapedValues_.data() + k * attributes;
        bool fits = std::fabs(p.x) <= FLT_MAX && std::fabs(p.y) <= FLT_MAX && std::fabs(p.z) <= FLT_MAX;
        double* out = carried_.data();
        for (const CarriedArray& array : dialect.arrays) {
          for (int c = 0; c < array.components(); ++c) {
            const double v = values[array.columns[static_cast<std::size_t>(c)]];
            if (array.kind == ArrayKind::Colour && !(v >= 0 && v <= 255 && v == std::floor(v))) fits = false;
            if (!(std::fabs(v) <= FLT_MAX)) fits = false;
            *out++ = v;
          }
        }
        if (!fits) {
          if (!searching) collector_.CheckLine(read.lines, {line, length}, PointRead{LineVerdict::BeyondFloat, 0, 0, 0});
          continue;
        }
        if (searching) {
          if (++points > options_.maxPointsPerFile) break;
          if (p.x < MinX) MinX = p.x;
          if (p.y < MinY) MinY = p.y;
          continue;
        }
        if (!TakePoint(i, read)) return read;
        if (!writing) continue;
        formatter_.Add({p.x, p.y, p.z});
        const double* v = carried_.data();
        for (std::size_t a = 0; a < dialect.arrays.size(); ++a) {
          WriteCarriedValues(*carriedWriters_[a], dialect.arrays[a], v, options_.format);
          v += dialect.arrays[a].components();
        }
      }
      progress_.Poll(Position(i), searching, input_);
    }
    if (searching) {
      searchedPoints_[i] = points;
      return read;
    }
    if (!cancelled_ && !read.inputFailed) {
      if (const std::string lack = body.Finish(); !lack.empty()) {
        Report(i, reading.shaped->name + ": " + lack);
        read.inputFailed = true;
      }
    }
    return read;
  }

  // Reads the open input by its dialect, handing each point and its carried
  // values to the writers when `writing`.
  LinesRead ReadDialectLines(std::size_t i, bool writing, const TextDialect& dialect) {
    LinesRead read;
    char* line = nullptr;
    std::size_t length = 0;
    carried_.resize(dialect.carriedValues() + 1);
    for (;;) {
      const LineReader::Status status = input_.Next(line, length);
      if (CancelRequested()) break;
      if (status != LineReader::Status::Line) {
        EndOfLines(i, status, read);
        break;
      }
      if (++read.lines <= dialect.headLines) continue;
      const PointRead point = ReadDialectPoint({line, length}, dialect, BeyondFloatIsPoint(), fields_,
                                               carried_.data());
      collector_.CheckLine(read.lines, {line, length}, point);
      if (IsPoint(point.verdict)) [[likely]] {
        if (!TakePoint(i, read)) break;
        if (writing) {
          formatter_.Add({point.x, point.y, point.z});
          const double* values = carried_.data();
          for (std::size_t a = 0; a < dialect.arrays.size(); ++a) {
            WriteCarriedValues(*carriedWriters_[a], dialect.arrays[a], values, options_.format);
            values += dialect.arrays[a].components();
          }
        }
      } else if (IsMisfit(point.verdict, {line, length})) {
        ++read.misfits;
      }
      progress_.Poll(Position(i), false, input_);
    }
    return read;
  }

  // Reads the open input to its end, or to the most points a file may give,
  // and hands each point to the formatter when `writing`.
  template <FieldRules kRules>
  LinesRead ReadLines(std::size_t i, bool writing, std::uint64_t headLines) {
    LinesRead read;
    char* line = nullptr;
    std::size_t length = 0;
    for (;;) {
      const LineReader::Status status = input_.Next(line, length);
      if (CancelRequested()) break;
      if (status != LineReader::Status::Line) {
        EndOfLines(i, status, read);
        break;
      }
      ++read.lines;
      if constexpr (kRules == FieldRules::Default) {
        if (read.lines <= headLines) [[unlikely]] continue;
        const PointRead point = ReadPointFields(line, length);
        collector_.CheckLine(read.lines, {line, length}, point);
        if (IsPoint(point.verdict)) [[likely]] {
          if (!TakePoint(i, read)) break;
          if (writing) formatter_.Add({point.x, point.y, point.z});
        } else if (IsMisfit(point.verdict, {line, length})) {
          ++read.misfits;
        }
      } else {
        // Every line is a point: one past the most is not even parsed, so
        // that it leaves the values as they were.
        if (!TakePoint(i, read)) break;
        const PointLineShape shape = ParsePointLine(line, point_);
        collector_.CheckLine(read.lines, {line, length}, shape, point_.x, point_.y, point_.z);
        if (writing) formatter_.Add({point_.x, point_.y, point_.z});
      }
      progress_.Poll(Position(i), false, input_);
    }
    return read;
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
