// The points of one input: the file opened, its head read to decide how
// its lines are read (input_reading.h), then every line read that way, each
// point handed to a sink with the values it carries. What the points become
// (minima, an output of one format or another, a count) is the sink's
// business; how lines are read, counted, warned about and judged is this
// file's.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"
#include "input_reading.h"
#include "input_warnings.h"
#include "minimum_search.h"
#include "point_fields.h"
#include "point_line.h"
#include "shaped_text.h"
#include "written_decimal.h"

namespace quarnel {

// A point and the values it carries: as many as the dialect's arrays take
// together, in their order.
struct SourcePoint {
  double x;
  double y;
  double z;
  const double* carried;
  // x, y and z as written, where a text output may spell them so; nullptr
  // when none is.
  const std::array<WrittenDecimal, 3>* written = nullptr;
};

// Where the points of an input go.
class PointSink {
 public:
  virtual ~PointSink() = default;
  virtual void Take(const SourcePoint& point) = 0;
};

// How much of the input being read has been read so far.
struct ReadProgress {
  std::int32_t position = 0;     // of the path in the list
  bool minimumSearch = false;    // true while the minima are being looked for
  std::uint64_t bytesRead = 0;
  std::uint64_t fileSize = 0;    // 0 when unknown
};

// How reading an input's lines went.
struct LinesRead {
  std::uint64_t lines = 0;      // every line, the head's included
  std::uint32_t points = 0;
  std::uint64_t misfits = 0;    // data lines with text where a number is, or values missing
  bool inputFailed = false;     // the input could not be read to its end
  std::vector<std::string> problems;  // what went wrong, in words
};

struct PointSourceOptions {
  FieldRules fieldRules = FieldRules::Default;
  ReadingChoices reading;
  std::uint32_t maxPointsPerFile = 0;
  // An output of doubles holds values beyond the float range: lines with
  // them are points.
  bool beyondFloatIsPoint = false;
  const std::atomic<bool>* cancel = nullptr;
  // Called at most once per interval while lines are read.
  std::function<void(const ReadProgress&)> onProgress;
  std::chrono::milliseconds progressInterval{50};
};

class PointSource {
 public:
  // `collector` takes the warnings of lines read for conversion.
  PointSource(const PointSourceOptions& options, InputWarningCollector& collector);

  // Opens an input (a FIFO's open waits for its writer; a stop ends the
  // wait), "-" standard input where it stands. False with the system's
  // error when it cannot be.
  bool Open(const std::string& path, int& error) noexcept;
  void Close() noexcept { input_.Close(); }

  // The points the open file is expected to give, from its lines counted
  // or estimated ahead; 0 when unknown. Only before Prepare.
  std::uint64_t ExpectedLines() noexcept { return input_.ExpectedLines(); }

  // Reads the head of the open input and decides how its lines are read.
  // The literal rules read every file as earlier releases did.
  InputReading Prepare();

  // Reads the lines of the open input as `reading` says, each point into
  // `sink`, for the file at `position` in the run. A search for minima
  // tells no warnings and no problems: the conversion that follows does.
  LinesRead Read(std::int32_t position, const InputReading& reading, PointSink& sink,
                 bool searching);

  // The minimum search of a file the plain rules read, a block of lines at
  // a time, on two cores where there are; returns the points met.
  std::uint64_t SearchPlainMinimum(std::int32_t position, MinimumSearch& search);

  // Whether a stop was asked for; once true it stays so.
  bool Cancelled() noexcept;
  // Whether a stop was seen while reading: a stop asked for after the last
  // line was read stopped nothing.
  [[nodiscard]] bool stopped() const noexcept { return cancelled_; }

  // What the literal rules carry from line to line, and from file to file.
  PointValues& literalPoint() noexcept { return point_; }

 private:
  template <typename OnLine>
  LinesRead ForEachLine(std::int32_t position, std::uint64_t headLines, bool searching,
                        OnLine&& onLine);
  bool CountPoint(LinesRead& read, bool searching);
  void Poll(std::int32_t position, bool searching);
  void EndOfLines(io::LineReader::Status status, LinesRead& read);
  // A line's verdict as the output sees it.
  void Judge(PointRead& point) const noexcept {
    if (point.verdict == LineVerdict::BeyondFloat && options_.beyondFloatIsPoint) [[unlikely]] {
      point.verdict = LineVerdict::Point;
    }
  }
  SourcePoint Carrying(const PointRead& p) const noexcept {
    return {p.x, p.y, p.z, carried_.data()};
  }
  PointRead ShapedPointRead(const ShapedPoint& p, const double* attributes,
                            const TextDialect& dialect) noexcept;
  LinesRead ReadShaped(std::int32_t position, const InputReading& reading, PointSink& sink,
                       bool searching);
  LinesRead ReadDialect(std::int32_t position, const TextDialect& dialect, PointSink& sink,
                        bool searching);
  template <FieldRules kRules>
  LinesRead ReadPlain(std::int32_t position, std::uint64_t headLines, PointSink& sink);

  const PointSourceOptions& options_;
  InputWarningCollector& collector_;
  io::LineReader input_;
  bool cancelled_ = false;
  std::uint64_t refills_ = 0;  // of the reader, when progress was last looked at
  std::chrono::steady_clock::time_point lastProgress_{};
  PointValues point_;
  std::optional<std::uint64_t> standardInputStart_;  // where a file there was first read
  std::vector<std::string_view> fields_;   // a line's fields, cut by its dialect
  std::vector<double> carried_;            // a point's carried values
  std::vector<ShapedPoint> shapedPoints_;  // the points of a grid's line
  std::vector<double> shapedValues_;       // and their attributes
};

}  // namespace quarnel
