#include "point_source.h"

#include <cerrno>
#include <cfloat>
#include <cmath>

#include "dialect_fields.h"

namespace quarnel {
namespace {

using io::LineReader;

constexpr std::size_t kReadBufferSize = 1 << 20;

// How reading an input ended, as a problem to report, or empty.
std::string InputProblem(LineReader::Status status, const LineReader& reader,
                         std::uint64_t lineNumber) {
  switch (status) {
    case LineReader::Status::TooLong:
      return "line " + std::to_string(lineNumber) +
             " is longer than 1023 characters, which no line of points is";
    case LineReader::Status::ReadError:
      return "cannot read input: " + std::string(reader.errorText());
    case LineReader::Status::End:
      if (reader.shrank()) {
        return "input shrank while it was read (" + std::to_string(reader.bytesRead()) + " of " +
               std::to_string(reader.fileSize()) + " bytes)";
      }
      if (reader.changed()) return "input changed while it was read";
      return {};
    case LineReader::Status::Line:
      break;
  }
  return {};
}

// A line that is no point and not what the file's writer could have meant
// as one: text where numbers stand, values missing; a comment line ('#',
// '%', '!') is neither.
bool IsMisfit(LineVerdict verdict, std::string_view line) noexcept {
  if (verdict != LineVerdict::Text && verdict != LineVerdict::FewerValues) return false;
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos ||
         (line[first] != '#' && line[first] != '%' && line[first] != '!');
}

}  // namespace

PointSource::PointSource(const PointSourceOptions& options, InputWarningCollector& collector)
    : options_(options), collector_(collector), input_(kReadBufferSize) {
  input_.SetCancel(options.cancel);
}

bool PointSource::Cancelled() noexcept {
  if (options_.cancel != nullptr && options_.cancel->load(std::memory_order_relaxed)) {
    cancelled_ = true;
  }
  return cancelled_;
}

bool PointSource::Open(const std::string& path, int& error) noexcept {
  if (path == "-") return input_.OpenStandardInput(standardInputStart_, error);
  while (!input_.Open(path.c_str(), error)) {
    if (error != EINTR || Cancelled()) return false;
  }
  return true;
}

InputReading PointSource::Prepare() {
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

// Calls the progress handler at most once per interval, looking at the
// clock only when the reader has fetched a new block.
void PointSource::Poll(std::int32_t position, bool searching) {
  if (input_.refills() == refills_) return;
  refills_ = input_.refills();
  if (!options_.onProgress) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastProgress_ < options_.progressInterval) return;
  lastProgress_ = now;
  options_.onProgress({position, searching, input_.bytesRead(), input_.fileSize()});
}

std::uint64_t PointSource::SearchPlainMinimum(std::int32_t position, MinimumSearch& search) {
  char* line = nullptr;
  std::size_t length = 0;
  std::uint64_t points = 0;
  // The whole lines a read brought in as one block; Next when there are
  // none, to read on or to end the file.
  while (points < options_.maxPointsPerFile && !Cancelled()) {
    const std::span<char> block = input_.TakeBuffered();
    if (block.empty()) {
      if (input_.Next(line, length) != LineReader::Status::Line) break;
      points += search.Add(line, length);
      continue;
    }
    const MinimumSearch::Taken taken = search.Add(block, options_.maxPointsPerFile - points);
    points += taken.points;
    if (taken.tooLong) break;
    Poll(position, true);
  }
  return points;
}

void PointSource::EndOfLines(LineReader::Status status, LinesRead& read) {
  std::string problem = InputProblem(status, input_, read.lines + 1);
  if (problem.empty()) return;
  read.problems.push_back(std::move(problem));
  read.inputFailed = true;
}

// Reads the open input to its end, a stop, or until `onLine(line, length,
// read)` returns false; it gets every line after the first `headLines`,
// counted in read.lines. How the input ended is told unless `searching`.
template <typename OnLine>
LinesRead PointSource::ForEachLine(std::int32_t position, std::uint64_t headLines,
                                   bool searching, OnLine&& onLine) {
  LinesRead read;
  char* line = nullptr;
  std::size_t length = 0;
  for (;;) {
    const LineReader::Status status = input_.Next(line, length);
    if (Cancelled()) break;
    if (status != LineReader::Status::Line) {
      if (!searching) EndOfLines(status, read);
      break;
    }
    if (++read.lines <= headLines) [[unlikely]] continue;
    if (!onLine(line, length, read)) break;
    Poll(position, searching);
  }
  return read;
}

// Counts a point; false when the file already gave the most points it may
// (a problem, unless searching: the file cannot be converted whole).
bool PointSource::CountPoint(LinesRead& read, bool searching) {
  if (read.points == options_.maxPointsPerFile) [[unlikely]] {
    if (!searching) {
      read.problems.push_back("more than " + std::to_string(options_.maxPointsPerFile) +
                              " points, the most one output holds");
      read.inputFailed = true;
    }
    return false;
  }
  ++read.points;
  return true;
}

LinesRead PointSource::Read(std::int32_t position, const InputReading& reading, PointSink& sink,
                            bool searching) {
  if (reading.shaped) return ReadShaped(position, reading, sink, searching);
  if (!reading.dialect.plain()) return ReadDialect(position, reading.dialect, sink, searching);
  return options_.fieldRules == FieldRules::Default
             ? ReadPlain<FieldRules::Default>(position, reading.dialect.headLines, sink)
             : ReadPlain<FieldRules::Literal>(position, 0, sink);
}

// A point of a grid, mesh or molecule file with its attributes: the carried
// values into carried_, and whether all fit a VTK file of floats.
PointRead PointSource::ShapedPointRead(const ShapedPoint& p, const double* attributes,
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
  if (!colours) return {LineVerdict::NotColour, 0, 0, 0};
  PointRead point{fits ? LineVerdict::Point : LineVerdict::BeyondFloat, p.x, p.y, p.z};
  Judge(point);
  return point;
}

LinesRead PointSource::ReadShaped(std::int32_t position, const InputReading& reading,
                                  PointSink& sink, bool searching) {
  ShapedBody body(*reading.shaped);
  const TextDialect& dialect = reading.dialect;
  const std::size_t attributes = reading.shaped->attributes.size();
  carried_.resize(dialect.carriedValues() + 1);
  bool full = false;  // the file gave the most points it may
  LinesRead read = ForEachLine(position, dialect.headLines, searching,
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
      if (!CountPoint(lines, searching)) {
        full = true;
        return false;
      }
      sink.Take(Carrying(point));
    }
    return true;
  });
  if (!searching && !full && !cancelled_ && !read.inputFailed) {
    if (const std::string lack = body.Finish(); !lack.empty()) {
      read.problems.push_back(reading.shaped->name + ": " + lack);
      read.inputFailed = true;
    }
  }
  return read;
}

LinesRead PointSource::ReadDialect(std::int32_t position, const TextDialect& dialect,
                                   PointSink& sink, bool searching) {
  carried_.resize(dialect.carriedValues() + 1);
  return ForEachLine(position, dialect.headLines, searching,
                     [&](char* line, std::size_t length, LinesRead& read) {
    PointRead point = ReadDialectPoint({line, length}, dialect, fields_, carried_.data());
    Judge(point);
    if (!searching) collector_.CheckLine(read.lines, {line, length}, point);
    if (IsPoint(point.verdict)) [[likely]] {
      if (!CountPoint(read, searching)) return false;
      sink.Take(Carrying(point));
    } else if (IsMisfit(point.verdict, {line, length})) {
      ++read.misfits;
    }
    return true;
  });
}

template <FieldRules kRules>
LinesRead PointSource::ReadPlain(std::int32_t position, std::uint64_t headLines,
                                 PointSink& sink) {
  return ForEachLine(position, headLines, false,
                     [&](char* line, std::size_t length, LinesRead& read) {
    if constexpr (kRules == FieldRules::Default) {
      PointRead point = ReadPointFields(line, length);
      Judge(point);
      collector_.CheckLine(read.lines, {line, length}, point);
      if (IsPoint(point.verdict)) [[likely]] {
        if (!CountPoint(read, false)) return false;
        sink.Take({point.x, point.y, point.z, nullptr, &point.written});
      } else if (IsMisfit(point.verdict, {line, length})) {
        ++read.misfits;
      }
    } else {
      // Every line is a point: one past the most is not even parsed, so
      // that it leaves the values as they were.
      if (!CountPoint(read, false)) return false;
      const PointLineShape shape = ParsePointLine(line, point_);
      collector_.CheckLine(read.lines, {line, length}, shape, point_.x, point_.y, point_.z);
      sink.Take({point_.x, point_.y, point_.z, nullptr});
    }
    return true;
  });
}

}  // namespace quarnel
