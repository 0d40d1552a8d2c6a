/*
 * Counts what is odd about the lines of an input, by kind, and turns the counts into sentences for
 * the user. The Note... methods and CheckEncoding sort a line into kinds and pass it to Note,
 * which keeps a count for each kind, with the number and excerpt of its first line. MoveInto then
 * hands the tallies out as InputWarning records and empties them, ready for the next input.
 * WarningText makes the sentence from such a record.
 */
#include "input_warnings.h"

#include <algorithm>
#include <cstring>

#include "number_text.h"
#include "readable_text.h"

namespace quarnel {
namespace {

// What the first line of a kind of warning did, said after "line N ".
const char* PhraseOf(WarningKind kind) noexcept {
  // Each phrase starts with a verb because WarningText puts it after the line number and the
  // excerpt. There is no default, so a compiler can point out a new kind that has no phrase.
  switch (kind) {
    case WarningKind::ByteOrderMark:
      return "starts with a UTF-8 byte-order mark, which makes the first x 0";
    case WarningKind::WideText:
      return "looks like UTF-16 text, whose numbers read as 0";
    case WarningKind::FewerNumbers:
      return "gave fewer than three numbers (a header, an empty line, tabs, doubled "
             "separators?)";
    case WarningKind::MixedSeparators:
      return "mixes separators (decimal commas?)";
    case WarningKind::NonFiniteValue:
      return "gave INF or NAN, which ParaView and VTK cannot load";
    case WarningKind::BeyondFloatRange:
      return "gave a value beyond the 32-bit float range, which ParaView and VTK cannot load";
    case WarningKind::InfiniteMinimumX:
      return "makes the smallest x -INF: every x written is INF or NAN";
    case WarningKind::InfiniteMinimumY:
      return "makes the smallest y -INF: every y written is INF or NAN";
    case WarningKind::SkippedEmpty:
      return "is empty and was skipped";
    case WarningKind::SkippedText:
      return "holds text where a number should be (a header, a comment?) and was skipped";
    case WarningKind::SkippedFewerValues:
      return "has fewer than three values and was skipped";
    case WarningKind::SkippedNotFinite:
      return "gave NAN or INF (no data?) and was skipped";
    case WarningKind::SkippedBeyondFloat:
      return "gave a value beyond the 32-bit float range of VTK files and was skipped";
    case WarningKind::SkippedNotColour:
      return "gave a colour that is no whole number from 0 to 255 and was skipped";
    case WarningKind::DroppedColumns:
      return "names more columns than a point carries (64 values): the last were left out";
    case WarningKind::NoZColumn:
      return "names no z column: the points lie at z = 0 (--columns X,Y,Z names one)";
    case WarningKind::FloatMovesPoints:
      return "is the first point that the 32-bit floats of the output move by more than "
             "1 mm (coordinates past 32,768): -n shifts them near 0, --double keeps every digit";
  }
  return "";
}

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

std::string ExcerptOf(std::string_view line) {
  // This string does not hide the namespace of the same name: a name before :: is looked up among
  // namespaces and types only.
  std::string text = "\"";
  // Decided once for the whole line: a single malformed sequence makes every byte of it count as a
  // Latin-1 character.
  const bool utf8 = text::IsValidUtf8(line);
  std::size_t shown = 0;
  bool cut = false;
  text::ForEachCharacter(line, utf8, [&](char32_t c, std::string_view bytes) {
    // True at the first character past the limit, so a line of exactly kExcerptLength characters
    // gets no "...". Characters of the line are counted, not the escapes written for them, so the
    // excerpt itself can be longer.
    if (shown++ == kExcerptLength) {
      cut = true;
      return false;
    }
    // Escaped so that a quote in the line is not taken for the closing one: a"b is shown as
    // "a\"b".
    if (c == '"' || c == '\\') {
      text += '\\';
      text += static_cast<char>(c);
    } else if (!text::IsShownAsItself(c)) {
      text::AppendEscape(text, c, text::HexDigits::Capital);
    } else if (utf8) {
      text += bytes;
    } else {
      text::AppendUtf8(text, c);  // a Latin-1 character
    }
    return true;
  });
  text += '"';
  if (cut) text += "...";
  return text;
}

std::string WarningText(const InputWarning& warning) {
  std::string text = "line " + std::to_string(warning.firstLine) + " " + warning.excerpt + " " +
                     PhraseOf(warning.kind);
  // Points past the first moved are not counted.
  if (warning.kind == WarningKind::FloatMovesPoints) return text;
  text += "; " + std::to_string(warning.lineCount);
  text += warning.lineCount == 1 ? " line in all" : " lines in all";
  return text;
}

void InputWarningCollector::NoteFloatMoves(std::uint64_t lineNumber, std::string_view line,
                                           double x, double y, double z) {
  // The values as written: x and y shifted, if they are.
  const double wx = shifted_ ? x - minX_ : x;
  const double wy = shifted_ ? y - minY_ : y;
  const auto moves = [](double v) {
    // Values a float cannot hold are told by other warnings.
    if (!(std::fabs(v) <= FLT_MAX)) return false;
    // From 32,768 on, floats lie 1/256 apart and rounding moves a value by up to 1/512, about
    // 0.00195. Just below, they lie 1/512 apart and the move is at most 1/1024, about 0.00098.
    return std::fabs(static_cast<double>(static_cast<float>(v)) - v) > kMillimetre;
  };
  if (moves(wx) || moves(wy) || moves(z)) {
    Note(WarningKind::FloatMovesPoints, lineNumber, line);
    // One such point is enough. The flag is not tested in this method, so the caller has to heed
    // it; MoveInto sets it again.
    watchFloatMoves_ = false;
  }
}

void InputWarningCollector::CheckEncoding(std::string_view firstLine,
                                          bool byteOrderMarkMatters) {
  // A line with the UTF-8 mark is not tested for UTF-16, even when the mark does not matter. A NUL
  // counts as a sign of UTF-16 because that encoding writes each ASCII character with a zero byte,
  // "1" as 31 00 in little-endian order.
  if (firstLine.starts_with(kUtf8ByteOrderMark)) {
    if (byteOrderMarkMatters) Note(WarningKind::ByteOrderMark, 1, firstLine);
  } else if (firstLine.starts_with("\xFF\xFE") || firstLine.starts_with("\xFE\xFF") ||
             std::memchr(firstLine.data(), '\0', firstLine.size()) != nullptr) {
    Note(WarningKind::WideText, 1, firstLine);
  }
}

void InputWarningCollector::NoteShape(std::uint64_t lineNumber, std::string_view line,
                                      PointLineShape shape) {
  // Any shape other than MixedSeparators is tallied as FewerNumbers, so call this only for a line
  // worth a warning.
  Note(shape == PointLineShape::MixedSeparators ? WarningKind::MixedSeparators
                                                : WarningKind::FewerNumbers,
       lineNumber, line);
}

void InputWarningCollector::NoteVerdict(std::uint64_t lineNumber, std::string_view line,
                                        LineVerdict verdict) {
  const auto kind = [verdict] {
    switch (verdict) {
      // Both point verdicts leave the switch and become MixedSeparators, so a plain Point is not
      // to be passed in.
      case LineVerdict::Point:
      case LineVerdict::PointMixedSeparators:
        break;
      case LineVerdict::Empty:
        return WarningKind::SkippedEmpty;
      case LineVerdict::Text:
        return WarningKind::SkippedText;
      case LineVerdict::FewerValues:
        return WarningKind::SkippedFewerValues;
      case LineVerdict::NotFinite:
        return WarningKind::SkippedNotFinite;
      case LineVerdict::BeyondFloat:
        return WarningKind::SkippedBeyondFloat;
      case LineVerdict::NotColour:
        return WarningKind::SkippedNotColour;
    }
    return WarningKind::MixedSeparators;
  }();
  Note(kind, lineNumber, line);
}

void InputWarningCollector::NoteValues(std::uint64_t lineNumber, std::string_view line,
                                       double x, double y, double z) {
  // Only the first line that holds the infinite minimum is noted. An infinity equals itself, so ==
  // finds it.
  if (minimumXPending_ && x == minX_) {
    Note(WarningKind::InfiniteMinimumX, lineNumber, line);
    minimumXPending_ = false;
  }
  if (minimumYPending_ && y == minY_) {
    Note(WarningKind::InfiniteMinimumY, lineNumber, line);
    minimumYPending_ = false;
  }
  // The same single subtraction as the run's, at 64-bit significand.
  const Extended written[] = {shifted_ ? Difference(x, minX_) : Extended{x},
                              shifted_ ? Difference(y, minY_) : Extended{y}, Extended{z}};
  // An output of doubles writes a value beyond their range as INF.
  const auto finite = [this](Extended v) {
    // 1e308 less a minimum of -1e308 is 2e308: finite as an Extended, but INF once rounded to a
    // double. So an output of doubles is tested after rounding, and one of floats by the exponent
    // field that marks INF and NAN.
    return doubles_ ? std::isfinite(DoubleOf(v))
                    : DecodeExtended(v).exponentField != kExtendedExponentMax;
  };
  if (!std::ranges::all_of(written, finite)) Note(WarningKind::NonFiniteValue, lineNumber, line);
  // Asks for a finite value first, so that one INF is not told twice. A line with INF in x and
  // 1e39 in y still counts under both kinds.
  const auto beyond = [&](Extended v) { return !doubles_ && finite(v) && !FitsFloat(v); };
  if (std::ranges::any_of(written, beyond)) Note(WarningKind::BeyondFloatRange, lineNumber, line);
}

void InputWarningCollector::Note(WarningKind kind, std::uint64_t lineNumber,
                                 std::string_view line) {
  // The kind's number is the index, and MoveInto casts the index back, so the kinds must run from
  // 0 without gaps up to kWarningKindCount.
  Tally& tally = tallies_[static_cast<std::size_t>(kind)];
  // The excerpt is built for the first line of a kind only; later lines cost just the count.
  if (tally.count++ == 0) {
    tally.firstLine = lineNumber;
    tally.excerpt = ExcerptOf(line);
  }
  any_ = true;
}

// Appends to `out` in the order of the kinds and keeps what is there. The result tells whether a
// warning other than advice was among them, so false can also mean that only advice was added.
bool InputWarningCollector::MoveInto(std::int32_t position, const std::string& path,
                                     std::vector<InputWarning>& out) {
  // Comes before the early return, so the watch is set anew for an input without warnings too.
  // Doubles need no watch.
  watchFloatMoves_ = !doubles_;
  if (!any_) return false;
  bool notAdvice = false;
  for (std::size_t k = 0; k < kWarningKindCount; ++k) {
    Tally& tally = tallies_[k];
    if (tally.count == 0) continue;
    out.push_back({position, path, static_cast<WarningKind>(k), tally.firstLine,
                   std::move(tally.excerpt), tally.count});
    notAdvice = notAdvice || !IsAdvice(static_cast<WarningKind>(k));
    // Clears the count and the moved-out excerpt, so that the next input notes a first line of its
    // own.
    tally = {};
  }
  any_ = false;
  return notAdvice;
}

}  // namespace quarnel
