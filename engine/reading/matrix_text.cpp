#include "matrix_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dialect_fields.h"

namespace quarnel {
namespace {

// The fewest data lines a matrix is told from.
constexpr std::size_t kMatrixLines = 3;

bool StrictlyOrdered(const std::vector<double>& values) {
  if (values.size() < 2) return false;
  const bool rising = values[1] > values[0];
  for (std::size_t k = 1; k < values.size(); ++k) {
    if (rising ? !(values[k] > values[k - 1]) : !(values[k] < values[k - 1])) return false;
  }
  return true;
}

double MedianMagnitude(std::vector<double> column) {
  for (double& v : column) v = std::fabs(v);
  const auto middle = column.begin() + static_cast<std::ptrdiff_t>(column.size() / 2);
  std::nth_element(column.begin(), middle, column.end());
  return *middle;
}

}  // namespace

bool LooksLikeMatrix(std::span<const std::string_view> dataLines, const TextDialect& dialect) {
  // A plain reading takes blanks, commas and semicolons alike; matrices
  // are parted by blanks.
  const FieldSeparator separator =
      dialect.plain() ? FieldSeparator::Blanks : dialect.separator;
  std::vector<std::vector<double>> rows;
  std::vector<std::string_view> fields;
  for (const std::string_view line : dataLines) {
    CutFields(line, separator, fields);
    if (fields.empty()) continue;
    std::vector<double>& row = rows.emplace_back();
    for (const std::string_view field : fields) {
      const FieldValue v = ReadFieldValue(field, dialect.decimalComma);
      if (v.kind != ValueKind::Number) return false;
      row.push_back(v.value);
    }
    if (row.size() != rows.front().size()) return false;
  }
  if (rows.size() < kMatrixLines) return false;
  const std::size_t width = rows.front().size();
  if (width < kNonuniformMatrixColumns) return false;

  // The x of the columns in order, the y of the rows in order, and heights
  // between them that are not all ordered like a line of x: a point list
  // whose first line happens to rise has lines alike after it.
  const auto pastCorner = [](const std::vector<double>& row) {
    return std::vector<double>(row.begin() + 1, row.end());
  };
  std::vector<double> rowHeads;
  bool bodyOrdered = true;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    rowHeads.push_back(rows[r].front());
    bodyOrdered = bodyOrdered && StrictlyOrdered(pastCorner(rows[r]));
  }
  if (StrictlyOrdered(pastCorner(rows.front())) && StrictlyOrdered(rowHeads) && !bodyOrdered) {
    return true;
  }

  if (width < kMatrixColumns) return false;
  double least = HUGE_VAL;
  double most = 0.0;
  for (std::size_t c = 0; c < width; ++c) {
    std::vector<double> column;
    for (const std::vector<double>& row : rows) column.push_back(row[c]);
    const double median = MedianMagnitude(std::move(column));
    least = std::min(least, median);
    most = std::max(most, median);
  }
  return least > 0.0 && most <= 10.0 * least;
}

}  // namespace quarnel
