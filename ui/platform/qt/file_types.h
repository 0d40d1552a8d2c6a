// The file types the open dialogs offer, and matching names against their
// patterns: the desktop's dialog, our own and the check after the desktop's
// all go by these.
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

// Patterns parted by ';' ("*.xyz;*.txt").
QStringList PatternList(const QString& text);

struct FileType {
  QString shown;         // as the file-type box shows it
  QStringList patterns;  // none: every file
};

// The dialog's own filter first, then what the converter also reads, then
// everything (exports named .txt or .asc).
QList<FileType> FileTypes(const QString& filter);

// Wildcard patterns, matched without regard to case; no pattern at all
// matches every name.
class NamePatterns {
 public:
  NamePatterns() = default;
  explicit NamePatterns(const QStringList& patterns);
  bool Matches(const QString& name) const;

 private:
  std::vector<QRegularExpression> matchers_;
};
