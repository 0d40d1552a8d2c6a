#include "dialect_sniffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <map>

#include "ascii_case.h"
#include "column_names.h"
#include "dialect_fields.h"
#include "point_fields.h"

namespace quarnel {
namespace {

// Lines compared between two candidates that fit equally well.
constexpr std::size_t kComparedLines = 200;

struct Candidate {
  FieldSeparator separator;
  bool decimalComma;
};

// In the order preferred between candidates that read the same numbers.
// Commas that part fields and decimal commas go together only where the
// numbers are quoted ("1,5","2,5"), as a spreadsheet quotes a field that
// holds its separator: that reading comes last.
constexpr std::array<Candidate, 10> kCandidates{{
    {FieldSeparator::Comma, false},
    {FieldSeparator::Semicolon, false},
    {FieldSeparator::Tab, false},
    {FieldSeparator::Blanks, false},
    {FieldSeparator::Bar, false},
    {FieldSeparator::Semicolon, true},
    {FieldSeparator::Tab, true},
    {FieldSeparator::Blanks, true},
    {FieldSeparator::Bar, true},
    {FieldSeparator::Comma, true},
}};

bool IsComment(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return !line.empty() && (line.front() == '#' || line.front() == '%' || line.front() == '!');
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// One line as a candidate cuts it.
struct CutLine {
  std::vector<FieldValue> values;
  std::size_t numbers = 0;  // fields that are numbers (or nan, inf)
  bool skipped = false;     // empty or a comment
};

bool IsNumeric(const FieldValue& v) noexcept {
  return v.kind == ValueKind::Number || v.kind == ValueKind::NonFinite;
}

// What one candidate makes of the sample.
struct Reading {
  Candidate candidate{};
  std::vector<CutLine> lines;
  std::size_t width = 0;              // the field count of most data lines
  std::vector<int> numericColumns;    // numbers in most of those lines
  std::size_t fitting = 0;            // lines of that width with numbers in all those columns
  std::size_t firstData = 0;          // the first such line
};

bool Fits(const CutLine& line, const Reading& r) {
  if (line.skipped || line.values.size() != r.width) return false;
  return std::ranges::all_of(r.numericColumns, [&](int c) { return IsNumeric(line.values[c]); });
}

Reading ReadAs(std::span<const std::string_view> lines, Candidate candidate) {
  Reading r;
  r.candidate = candidate;
  std::vector<std::string_view> fields;
  std::map<std::size_t, std::size_t> widths;  // width -> lines with two numbers or more
  for (const std::string_view line : lines) {
    CutLine cut;
    if (IsBlank(line) || IsComment(line)) {
      cut.skipped = true;
    } else {
      CutFields(line, candidate.separator, fields);
      for (const std::string_view f : fields) {
        cut.values.push_back(ReadFieldValue(f, candidate.decimalComma));
        if (IsNumeric(cut.values.back())) ++cut.numbers;
      }
      if (cut.numbers >= 2) ++widths[cut.values.size()];
    }
    r.lines.push_back(std::move(cut));
  }
  if (widths.empty()) return r;
  // The most common width; of two as common, the wider.
  r.width = std::ranges::max_element(widths, [](const auto& a, const auto& b) {
              return a.second < b.second || (a.second == b.second && a.first < b.first);
            })->first;
  std::vector<std::size_t> numericIn(r.width, 0);
  std::size_t ofWidth = 0;
  for (const CutLine& line : r.lines) {
    if (line.skipped || line.values.size() != r.width || line.numbers < 2) continue;
    ++ofWidth;
    for (std::size_t c = 0; c < r.width; ++c) numericIn[c] += IsNumeric(line.values[c]) ? 1 : 0;
  }
  for (std::size_t c = 0; c < r.width; ++c) {
    if (2 * numericIn[c] > ofWidth) r.numericColumns.push_back(static_cast<int>(c));
  }
  bool first = true;
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    if (!Fits(r.lines[i], r)) continue;
    ++r.fitting;
    if (first) r.firstData = i;
    first = false;
  }
  return r;
}

// Whether two readings give the same numbers in the lines both take as data.
bool SameNumbers(const Reading& a, const Reading& b) {
  if (a.numericColumns.size() != b.numericColumns.size()) return false;
  std::size_t compared = 0;
  for (std::size_t i = 0; i < a.lines.size() && compared < kComparedLines; ++i) {
    const bool inA = Fits(a.lines[i], a);
    if (inA != Fits(b.lines[i], b)) return false;
    if (!inA) continue;
    ++compared;
    for (std::size_t k = 0; k < a.numericColumns.size(); ++k) {
      const FieldValue& va = a.lines[i].values[a.numericColumns[k]];
      const FieldValue& vb = b.lines[i].values[b.numericColumns[k]];
      if (va.kind != vb.kind || std::bit_cast<std::uint64_t>(va.value) != std::bit_cast<std::uint64_t>(vb.value)) {
        return false;
      }
    }
  }
  return true;
}

bool IsPlainPoint(std::string_view line) noexcept {
  return IsPoint(ReadPointFields(line.data(), line.size()).verdict);
}

// The lines before the data: up to the first line with numbers, for one
// that does not fit is a line of the data to be told about, not passed over.
std::size_t HeadLength(const Reading& r, std::span<const std::string_view> lines) {
  std::size_t head = 0;
  while (head < lines.size() && (r.lines[head].skipped ||
                                 (r.lines[head].numbers < 2 && !IsPlainPoint(lines[head])))) {
    ++head;
  }
  return head;
}

// The head lines' fields as names, under the chosen reading.
std::vector<std::string> NamesOf(std::string_view line, FieldSeparator separator) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.starts_with("//")) line.remove_prefix(2);
  else if (line.starts_with('#')) line.remove_prefix(1);
  std::vector<std::string_view> fields;
  CutFields(line, separator, fields);
  return {fields.begin(), fields.end()};
}

// The names a head gives its `width` columns: the last head line cut into
// that many fields, or a GeoEAS head (a title, the number of columns, one
// name a line). Empty when none does.
std::vector<std::string> HeaderNames(std::span<const std::string_view> head, const Reading& r,
                                     TextDialect& dialect) {
  for (std::size_t i = head.size(); i-- > 0;) {
    if (IsBlank(head[i])) continue;
    std::vector<std::string> names = NamesOf(head[i], r.candidate.separator);
    if (names.size() == r.width) {
      dialect.header = head[i];
      dialect.headerLine = i + 1;
      return names;
    }
    break;
  }
  for (std::size_t i = 0; i + r.width < head.size(); ++i) {
    std::size_t count = 0;
    const std::string_view t = head[i];
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), count);
    if (ec != std::errc{} || count != r.width || head.size() - i - 1 != r.width ||
        std::string_view(end, t.data() + t.size()).find_first_not_of(" \t\r") != std::string_view::npos) {
      continue;
    }
    std::vector<std::string> names;
    for (std::size_t k = i + 1; k < head.size(); ++k) names.emplace_back(head[k]);
    dialect.header = head[i + 1];
    dialect.headerLine = i + 2;
    return names;
  }
  return {};
}

// Whether every data line of the sample holds colour values in `columns`.
bool HoldsColours(const Reading& r, const std::array<int, 3>& columns) {
  for (const CutLine& line : r.lines) {
    if (!Fits(line, r)) continue;
    for (const int c : columns) {
      const FieldValue& v = line.values[static_cast<std::size_t>(c)];
      if (v.kind != ValueKind::Number || !IsColourValue(v.value)) return false;
    }
  }
  return true;
}

// A column named by the user: a 1-based number or a header name.
int ColumnNamed(const std::string& wanted, const std::vector<std::string>& names, std::size_t width) {
  int number = 0;
  const auto [end, ec] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
  if (ec == std::errc{} && end == wanted.data() + wanted.size()) {
    return number >= 1 && static_cast<std::size_t>(number) <= width ? number - 1 : -1;
  }
  for (std::size_t c = 0; c < names.size(); ++c) {
    if (EqualIgnoringAsciiCase(names[c], wanted)) return static_cast<int>(c);
  }
  return -1;
}

std::string Quoted(std::string_view s) {
  std::string quoted;
  quoted.reserve(s.size() + 2);
  quoted += '\'';
  quoted += s;
  quoted += '\'';
  return quoted;
}

class Decision {
 public:
  Decision(const Reading& reading, std::span<const std::string_view> lines, const ReadingChoices& choices)
      : r_(reading), lines_(lines), choices_(choices) {}

  SniffedDialect Make() {
    TextDialect& d = out_.dialect;
    d.separator = r_.candidate.separator;
    d.decimalComma = r_.candidate.decimalComma;
    const std::size_t head = HeadLength(r_, lines_);
    d.headLines = head;
    names_ = HeaderNames(lines_.first(head), r_, d);
    if (!ChooseAxes()) return out_;
    if (!choices_.xyzOnly) ChooseArrays();
    const bool quoted = std::ranges::any_of(
        lines_, [](std::string_view line) { return line.find('"') != std::string_view::npos; });
    // A separator the user named cuts the lines by itself alone.
    const bool simple = !choices_.separator && d.separator != FieldSeparator::Bar && !d.decimalComma && !quoted &&
                        d.x == 0 && d.y == 1 && d.z == 2 && d.arrays.empty();
    if (simple) d.separator = FieldSeparator::Plain;
    return out_;
  }

 private:
  bool Numeric(int c) const { return std::ranges::find(r_.numericColumns, c) != r_.numericColumns.end(); }
  // Whether a line of the sample holds a number in the column (every
  // numeric column does).
  bool AnyNumberIn(int c) const {
    const auto at = static_cast<std::size_t>(c);
    return std::ranges::any_of(r_.lines, [at](const CutLine& line) {
      return !line.skipped && at < line.values.size() && IsNumeric(line.values[at]);
    });
  }

  bool ChooseAxes() {
    TextDialect& d = out_.dialect;
    if (!choices_.columns.empty()) {
      std::array<int, 3> at{};
      for (std::size_t k = 0; k < 3; ++k) {
        at[k] = ColumnNamed(choices_.columns[k], names_, r_.width);
        if (at[k] < 0) {
          out_.problem = "--columns: it has no column " + Quoted(choices_.columns[k]) +
                         (names_.empty() ? " (its lines have " + std::to_string(r_.width) + " fields)" : "");
          return false;
        }
      }
      d.x = at[0];
      d.y = at[1];
      d.z = at[2];
      return true;
    }
    // ParaView's own coordinates are the points' whatever the other
    // columns are called ("elevation" is an array of the user's there).
    std::array<int, 3> saved{-1, -1, -1};
    for (std::size_t c = 0; c < names_.size(); ++c) {
      const int axis = ParaViewPointAxis(names_[c]);
      const int column = static_cast<int>(c);
      if (axis >= 0 && Numeric(column)) saved[static_cast<std::size_t>(axis)] = column;
    }
    if (std::ranges::none_of(saved, [](int c) { return c < 0; })) {
      d.x = saved[0];
      d.y = saved[1];
      d.z = saved[2];
      return true;
    }
    int x = -1, y = -1, z = -1;
    for (std::size_t c = 0; c < names_.size(); ++c) {
      const ColumnRole role = RoleOfName(names_[c]);
      const int column = static_cast<int>(c);
      if (role != ColumnRole::X && role != ColumnRole::Y && role != ColumnRole::Z) continue;
      int& axis = role == ColumnRole::X ? x : role == ColumnRole::Y ? y : z;
      if (axis >= 0 && Numeric(axis) && Numeric(column)) {
        // Two columns named for one axis (Easting and Longitude): which one
        // is meant is the user's to say.
        out_.problem = "its header names two columns for one axis, " +
                       Quoted(names_[static_cast<std::size_t>(axis)]) + " and " + Quoted(names_[c]) +
                       "; choose with --columns X,Y,Z";
        return false;
      }
      if (axis < 0 || (!Numeric(axis) && Numeric(column))) axis = column;
    }
    // Named columns are read even where most of the sample's fields in
    // them are empty or text: those lines are skipped and told. Other
    // columns are never taken for them, and a height there is never laid
    // at z = 0.
    if (x >= 0 && y >= 0) {
      if (AnyNumberIn(x) && AnyNumberIn(y)) {
        d.x = x;
        d.y = y;
        d.z = z >= 0 && AnyNumberIn(z) ? z : -1;
        out_.noZ = d.z < 0;
        return true;
      }
      if (r_.numericColumns.size() >= 3) {
        const int empty = AnyNumberIn(x) ? y : x;
        out_.problem = "its header names " + Quoted(names_[static_cast<std::size_t>(empty)]) +
                       (empty == x ? " as x" : " as y") +
                       ", but that column holds no numbers; choose with --columns X,Y,Z";
        return false;
      }
    }
    if (r_.numericColumns.size() < 3) {
      // Not a table of points: the plain reading tells what its lines are.
      out_ = {};
      return false;
    }
    // A first column that counts the lines (1, 2, 3, ...) before three
    // more is a point number, as surveying lists write it (PNEZD, PENZD),
    // whose order of northing and easting the file does not tell.
    if (r_.numericColumns.size() >= 4 && CountsUp(r_.numericColumns[0])) {
      out_.problem = "its first column counts up by one from line to line, as a point number "
                     "does, and no column is named as x or y; name x, y and z with --columns "
                     "(2,3,4 for point, easting, northing, height)";
      return false;
    }
    d.x = r_.numericColumns[0];
    d.y = r_.numericColumns[1];
    d.z = r_.numericColumns[2];
    return true;
  }

  // Whether the column's numbers on the sample's data lines are whole and
  // each one more than the one before, on three lines or more.
  bool CountsUp(int column) const {
    const auto at = static_cast<std::size_t>(column);
    std::size_t seen = 0;
    double last = 0;
    for (const CutLine& line : r_.lines) {
      if (!Fits(line, r_)) continue;
      const double v = line.values[at].value;
      if (v != std::floor(v) || (seen > 0 && v != last + 1)) return false;
      last = v;
      ++seen;
    }
    return seen >= 3;
  }

  void ChooseArrays() {
    TextDialect& d = out_.dialect;
    std::vector<CandidateColumn> columns;
    for (const int column : r_.numericColumns) {
      if (column == d.x || column == d.y || column == d.z) continue;
      const auto at = static_cast<std::size_t>(column);
      columns.push_back({column, at < names_.size() ? std::string_view(names_[at]) : std::string_view()});
    }
    // A scanner's headerless x y z r g b, and x y z intensity r g b (Leica
    // PTS, CloudCompare): the last three, where they hold colours.
    std::array<int, 3> colourByPlace{-1, -1, -1};
    const std::size_t width = r_.numericColumns.size();
    if (names_.empty() && (width == 6 || width == 7) && d.x == r_.numericColumns[0]) {
      colourByPlace = {r_.numericColumns[width - 3], r_.numericColumns[width - 2],
                       r_.numericColumns[width - 1]};
    }
    CarriedGrouping grouping = GroupCarriedColumns(
        columns, colourByPlace, [this](const std::array<int, 3>& c) { return HoldsColours(r_, c); },
        "column_");
    d.arrays = std::move(grouping.arrays);
    out_.droppedValues = grouping.dropped;
  }

  const Reading& r_;
  std::span<const std::string_view> lines_;
  const ReadingChoices& choices_;
  std::vector<std::string> names_;
  SniffedDialect out_;
};

}  // namespace

std::string DescribeDialect(const TextDialect& d) {
  const char* parts = "";
  switch (d.separator) {
    case FieldSeparator::Plain: parts = "blanks, ',' or ';'"; break;
    case FieldSeparator::Blanks: parts = "blanks"; break;
    case FieldSeparator::Comma: parts = "','"; break;
    case FieldSeparator::Semicolon: parts = "';'"; break;
    case FieldSeparator::Tab: parts = "tabs"; break;
    case FieldSeparator::Bar: parts = "'|'"; break;
  }
  return std::string("fields parted by ") + parts +
         (d.decimalComma ? ", decimal commas" : ", decimal points");
}

SniffedDialect SniffDialect(std::span<const std::string_view> lines, const ReadingChoices& choices) {
  // A candidate whose separator, or decimal comma, the sample never holds
  // cuts no line into two numbers, or reads the numbers another one does:
  // it is not tried, unless the user asked for it.
  const auto holds = [&lines](char c) {
    return std::ranges::any_of(lines, [c](std::string_view l) { return l.find(c) != l.npos; });
  };
  const bool commas = holds(',');
  const auto present = [&](FieldSeparator separator) {
    switch (separator) {
      case FieldSeparator::Comma: return commas;
      case FieldSeparator::Semicolon: return holds(';');
      case FieldSeparator::Tab: return holds('\t');
      case FieldSeparator::Bar: return holds('|');
      case FieldSeparator::Plain:
      case FieldSeparator::Blanks: break;
    }
    return true;
  };
  std::vector<Reading> readings;
  for (const Candidate c : kCandidates) {
    if (choices.separator ? c.separator != *choices.separator : !present(c.separator)) continue;
    // Without the option, decimal commas are one more candidate; with it,
    // the only one.
    if (choices.decimalComma ? !c.decimalComma : c.decimalComma && !commas) continue;
    readings.push_back(ReadAs(lines, c));
  }
  const auto better = [](const Reading& a, const Reading& b) {
    if (a.fitting != b.fitting) return a.fitting > b.fitting;
    return a.numericColumns.size() > b.numericColumns.size();
  };
  std::stable_sort(readings.begin(), readings.end(), better);
  SniffedDialect none;  // the plain reading: nothing fits better
  const bool chosen = choices.separator || choices.decimalComma || !choices.columns.empty();
  if (chosen && (readings.empty() || readings.front().fitting == 0)) {
    none.problem = readings.empty() ? "a decimal comma cannot go with ',' parting the fields"
                                    : "no line of its head reads as a point the way the options say";
    return none;
  }
  if (readings.empty() || readings.front().fitting == 0) return none;
  const Reading& best = readings.front();
  // The plain reading takes blanks, ',' and ';' alike, line by line: where
  // the separators change from line to line it finds more points than any
  // one dialect, and the file is read that way.
  if (!chosen) {
    const auto plainPoints = static_cast<std::size_t>(std::ranges::count_if(lines, IsPlainPoint));
    if (plainPoints > best.fitting) {
      none.dialect.headLines = HeadLength(best, lines);
      return none;
    }
  }
  for (std::size_t i = 1; i < readings.size(); ++i) {
    const Reading& other = readings[i];
    if (better(best, other)) break;
    if (SameNumbers(best, other)) continue;
    SniffedDialect refused;
    TextDialect a, b;
    a.separator = best.candidate.separator;
    a.decimalComma = best.candidate.decimalComma;
    b.separator = other.candidate.separator;
    b.decimalComma = other.candidate.decimalComma;
    refused.problem = "cannot tell how its lines are meant: " + DescribeDialect(a) + " or " +
                      DescribeDialect(b) + " read them equally well; settle it with --separator C" +
                      (a.decimalComma != b.decimalComma ? " or --decimal-comma" : "");
    return refused;
  }
  return Decision(best, lines, choices).Make();
}

}  // namespace quarnel
