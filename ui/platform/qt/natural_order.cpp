#include "natural_order.h"

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// -1, 0 or 1 as a's digit run [ai, aEnd) is below, equal to or above b's, by
// value: leading zeros dropped, then the longer run is the larger number,
// then the first differing digit decides.
int CompareNumbers(const QString& a, qsizetype ai, qsizetype aEnd, const QString& b, qsizetype bi, qsizetype bEnd) {
  while (ai < aEnd && a[ai] == QLatin1Char('0')) ++ai;
  while (bi < bEnd && b[bi] == QLatin1Char('0')) ++bi;
  if (aEnd - ai != bEnd - bi) return aEnd - ai < bEnd - bi ? -1 : 1;
  for (; ai < aEnd; ++ai, ++bi) {
    if (a[ai] != b[bi]) return a[ai] < b[bi] ? -1 : 1;
  }
  return 0;
}

}  // namespace

bool NaturalLess(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      qsizetype iEnd = i, jEnd = j;
      while (iEnd < a.size() && IsDigit(a[iEnd])) ++iEnd;
      while (jEnd < b.size() && IsDigit(b[jEnd])) ++jEnd;
      if (const int order = CompareNumbers(a, i, iEnd, b, j, jEnd); order != 0) return order < 0;
      i = iEnd;
      j = jEnd;
      continue;
    }
    const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
    if (x != y) return x < y;
    ++i;
    ++j;
  }
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  return a < b;
}
