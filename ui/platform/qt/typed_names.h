// The file-name box's text rules.
//   - Text that does not start with a double quote (leading blanks aside) is
//     one name, with its leading and trailing blanks dropped. When it holds
//     `*` or `?` it is a pattern (several parted by `;`).
//   - Text that starts with a double quote is a list of names, each between
//     double quotes and parted by blanks; a double quote inside a name is
//     written twice. A quoted name is never a pattern and keeps its blanks.
#pragma once

#include <QString>
#include <QStringList>

struct TypedNames {
  QStringList names = {};
  bool quoted = false;
  bool valid = true;  // false: an unclosed quote, or text between quoted names
};

TypedNames ParseTypedNames(const QString& text);

// The text that reads back as `names`: a single plain name as it is, else
// every name quoted.
QString QuoteNames(const QStringList& names);

bool IsPattern(const QString& name);
