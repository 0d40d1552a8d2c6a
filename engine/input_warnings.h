// Warnings about input that converts, but likely not as its author meant:
// noted while the lines are parsed, one tally per kind and file, with the
// first line that showed it. They never change an output.
#pragma once

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extended.h"
#include "point_fields.h"
#include "point_line.h"

namespace quarnel {

// A file's warnings are told in this order: the minima first, as what they
// do reaches every file of the run.
enum class WarningKind : unsigned char {
  InfiniteMinimumX,  // the line that made the smallest x -INF
  InfiniteMinimumY,  // the line that made the smallest y -INF
  ByteOrderMark,     // the file starts with a UTF-8 byte-order mark
  WideText,          // UTF-16 text: a UTF-16 byte-order mark or NUL bytes in line 1
  // Lines the default field rules skip, by reason (LineVerdict):
  SkippedText,
  SkippedFewerValues,
  SkippedNotFinite,
  SkippedBeyondFloat,
  SkippedEmpty,
  FewerNumbers,      // a line with fewer than three numbers of its own
  MixedSeparators,   // a line whose separators differ
  NonFiniteValue,    // a value written as INF or NAN
  BeyondFloatRange,  // a finite value beyond the 32-bit float range
  SkippedNotColour,  // a colour that is no whole number from 0 to 255
  NoZColumn,         // the header names x and y but no z: the points lie at z = 0
  DroppedColumns,    // columns past the most values a point carries
  FloatMovesPoints,  // 32-bit floats move a point by more than a millimetre
};
inline constexpr std::size_t kWarningKindCount = 17;

// Whether a kind of warning is about the output's numbers rather than the
// input: told, but no reason to fail a file (--strict).
constexpr bool IsAdvice(WarningKind kind) noexcept { return kind == WarningKind::FloatMovesPoints; }

// The least coordinate a 32-bit float may move by more than a millimetre:
// below 2^15 half a float's step is at most 2^-10.
inline constexpr double kFloatMillimetreBound = 32768.0;
inline constexpr double kMillimetre = 0.001;

// One kind of warning for one path: where it showed first, and how often.
struct InputWarning {
  std::int32_t position = 0;  // of the path in the list
  std::string path;
  WarningKind kind = WarningKind::FewerNumbers;
  std::uint64_t firstLine = 0;  // counted from 1
  std::string excerpt;          // the start of that line, in printable ASCII
  std::uint64_t lineCount = 0;  // lines that showed it, the first included
};

// What a warning says, without the path: `line 1 "X Y Z" gave fewer than
// three numbers (...); 1 line in all`.
std::string WarningText(const InputWarning& warning);

// The start of a line between double quotes, readable: at most
// kExcerptLength characters, as UTF-8 (a line that is not valid UTF-8 read
// as Latin-1, so "H\xF6he" shows as "Höhe"); controls, a byte-order mark
// and direction controls written as \t, \r, \xHH or \uHHHH; '"' and '\'
// escaped; "..." when the line goes on.
std::string ExcerptOf(std::string_view line);
inline constexpr std::size_t kExcerptLength = 40;

// Whether a value written as text reads back into a 32-bit float: false for
// INF, NAN and magnitudes beyond FLT_MAX.
inline bool FitsFloat(Extended v) noexcept {
  return Magnitude(v) <= Extended{FLT_MAX};  // a NaN is unordered: false
}

// Whether a value read, and its difference with another such value, surely
// fits a 32-bit float: a quick test on doubles, false for INF and NAN.
inline bool SurelyFitsFloat(double v) noexcept { return std::fabs(v) < 0x1p120; }

// The warnings of the path being read. The checks are inline and cost a
// few comparisons for a line with nothing to note.
class InputWarningCollector {
 public:
  // Whether the x and y written are shifted by minima, and by which. A
  // minimum of -INF is told once in the run, at the first line converted
  // whose x (or y) is that minimum: the line that made it so.
  // Whether the output holds doubles: then no value moves by a float's
  // rounding, and values beyond the float range are kept.
  void SetDoubles(bool doubles) noexcept {
    doubles_ = doubles;
    watchFloatMoves_ = !doubles;
  }

  void SetShift(bool shifted, double minX, double minY) noexcept {
    shifted_ = shifted;
    minX_ = minX;
    minY_ = minY;
    shiftSurelyFits_ = !shifted || (SurelyFitsFloat(minX) && SurelyFitsFloat(minY));
    minimumXPending_ = shifted && std::isinf(minX);
    minimumYPending_ = shifted && std::isinf(minY);
    // The x and y a float surely holds to the millimetre, as read: the
    // shift folded into the bounds once, not subtracted a line.
    xLow_ = (shifted ? minX : 0.0) - kFloatMillimetreBound;
    xHigh_ = (shifted ? minX : 0.0) + kFloatMillimetreBound;
    yLow_ = (shifted ? minY : 0.0) - kFloatMillimetreBound;
    yHigh_ = (shifted ? minY : 0.0) + kFloatMillimetreBound;
  }

  // A line read for conversion under the literal rules (counted from 1),
  // its shape and the values read from it.
  void CheckLine(std::uint64_t lineNumber, std::string_view line, PointLineShape shape,
                 double x, double y, double z) {
    if (lineNumber == 1) CheckEncoding(line, true);
    if (shape != PointLineShape::ThreeNumbers) [[unlikely]] NoteShape(lineNumber, line, shape);
    CheckValues(lineNumber, line, x, y, z);
    if (watchFloatMoves_) CheckFloatMoves(lineNumber, line, x, y, z);
  }

  // A line read for conversion under the default rules and what it is,
  // with the values of a point. Those fit a float (the rules see to it):
  // only their differences with the minima may not.
  void CheckLine(std::uint64_t lineNumber, std::string_view line, const PointRead& read) {
    if (lineNumber == 1) CheckEncoding(line, false);
    if (read.verdict != LineVerdict::Point) [[unlikely]] {
      NoteVerdict(lineNumber, line, read.verdict);
      if (!IsPoint(read.verdict)) return;
    }
    if (!shiftSurelyFits_) [[unlikely]] NoteValues(lineNumber, line, read.x, read.y, read.z);
    if (watchFloatMoves_) CheckFloatMoves(lineNumber, line, read.x, read.y, read.z);
  }

  // What the head of the file told, at its line `lineNumber`.
  void NoteHead(WarningKind kind, std::uint64_t lineNumber, std::string_view line) {
    Note(kind, lineNumber, line);
  }

  // Moves what was noted into `out`, one entry per kind in the order of the
  // kinds, and starts afresh for the next path. Returns whether there was
  // anything but advice.
  bool MoveInto(std::int32_t position, const std::string& path, std::vector<InputWarning>& out);

 private:
  struct Tally {
    std::uint64_t firstLine = 0;
    std::uint64_t count = 0;
    std::string excerpt;
  };

  // The values as written: x and y shifted, if they are.
  void CheckValues(std::uint64_t lineNumber, std::string_view line, double x, double y,
                   double z) {
    if (!(SurelyFitsFloat(x) & SurelyFitsFloat(y) & SurelyFitsFloat(z) & shiftSurelyFits_))
        [[unlikely]] {
      NoteValues(lineNumber, line, x, y, z);
    }
  }
  // The values as read, against bounds that hold the shift: a quick look
  // for a magnitude a float may move by a millimetre, then the true move. Told
  // once a file: the first point so moved.
  void CheckFloatMoves(std::uint64_t lineNumber, std::string_view line, double x, double y,
                       double z) {
    if (!((x > xLow_) & (x < xHigh_) & (y > yLow_) & (y < yHigh_) &
          (std::fabs(z) < kFloatMillimetreBound))) {
      NoteFloatMoves(lineNumber, line, x, y, z);
    }
  }
  void NoteFloatMoves(std::uint64_t lineNumber, std::string_view line, double x, double y,
                      double z);
  // A UTF-8 byte-order mark is told only where it spoils the first x.
  void CheckEncoding(std::string_view firstLine, bool byteOrderMarkMatters);
  void NoteShape(std::uint64_t lineNumber, std::string_view line, PointLineShape shape);
  void NoteVerdict(std::uint64_t lineNumber, std::string_view line, LineVerdict verdict);
  // Looks at the values as they are written: x and y shifted, if they are.
  // Every line of a run whose minimum is -INF comes here (the shift does
  // not surely fit), so the minimum is looked for here too.
  void NoteValues(std::uint64_t lineNumber, std::string_view line, double x, double y,
                  double z);
  void Note(WarningKind kind, std::uint64_t lineNumber, std::string_view line);

  std::array<Tally, kWarningKindCount> tallies_{};
  bool any_ = false;
  bool doubles_ = false;
  bool watchFloatMoves_ = true;
  double xLow_ = -kFloatMillimetreBound;
  double xHigh_ = kFloatMillimetreBound;
  double yLow_ = -kFloatMillimetreBound;
  double yHigh_ = kFloatMillimetreBound;
  bool shifted_ = false;
  double minX_ = 0;
  double minY_ = 0;
  bool shiftSurelyFits_ = true;
  bool minimumXPending_ = false;
  bool minimumYPending_ = false;
};

}  // namespace quarnel
