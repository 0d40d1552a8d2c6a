/*
 * Splits pattern lists, builds the file types around the dialog's filter, and turns wildcards into
 * regular expressions to test names against.
 */
#include "file_types.h"

#include <algorithm>

QStringList PatternList(const QString& text) { return text.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

QList<FileType> FileTypes(const QString& filter) {
  return {{filter, PatternList(filter)},
          {QStringLiteral("Compressed (*.xyz.gz)"), {QStringLiteral("*.xyz.gz")}},
          {QStringLiteral("All files (*)"), {}}};
}

NamePatterns::NamePatterns(const QStringList& patterns) {
  for (const QString& pattern : patterns) {
    // The converted expression is anchored at both ends: "*.txt" takes "a.txt" but not
    // "a.txt.bak".
    matchers_.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                           QRegularExpression::CaseInsensitiveOption);
  }
}

bool NamePatterns::Matches(const QString& name) const {
  return matchers_.empty() ||
         std::ranges::any_of(matchers_, [&](const QRegularExpression& m) { return m.match(name).hasMatch(); });
}
