/*
 * Reads typed text into names in one left-to-right scan, and writes names back, quoting those the
 * scan would otherwise change.
 */
#include "typed_names.h"

namespace {

constexpr QChar kQuote = QLatin1Char('"');

TypedNames Malformed() { return {.quoted = true, .valid = false}; }

// Unquoted, such a name would be trimmed, split as a list or taken for a pattern when read back.
bool NeedsQuotes(const QString& name) {
  return name.isEmpty() || name.front() == kQuote || name.front().isSpace() || name.back().isSpace() ||
         IsPattern(name);
}

}  // namespace

bool IsPattern(const QString& name) { return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')); }

TypedNames ParseTypedNames(const QString& text) {
  qsizetype i = 0;
  const qsizetype end = text.size();
  while (i < end && text[i].isSpace()) ++i;
  if (i == end) return {};
  if (text[i] != kQuote) return {.names = {text.trimmed()}};

  TypedNames typed{.quoted = true};
  while (true) {
    while (i < end && text[i].isSpace()) ++i;
    if (i == end) return typed;
    if (text[i] != kQuote) return Malformed();
    QString name;
    for (++i;; ++i) {
      if (i == end) return Malformed();
      if (text[i] != kQuote) {
        name += text[i];
      } else if (i + 1 < end && text[i + 1] == kQuote) {
        // A doubled quote gives one: "a""b" reads as a"b, while "a"b ends the name at its second
        // quote and is malformed.
        name += kQuote;
        ++i;
      } else {
        break;
      }
    }
    ++i;  // past the closing quote
    if (i < end && !text[i].isSpace()) return Malformed();
    // An empty pair of quotes adds no name, so the result can be valid and quoted yet hold none.
    if (!name.isEmpty()) typed.names << name;
  }
}

QString QuoteNames(const QStringList& names) {
  if (names.size() == 1 && !NeedsQuotes(names.front())) return names.front();
  QStringList quoted;
  for (QString name : names) quoted << kQuote + name.replace(kQuote, QStringLiteral("\"\"")) + kQuote;
  return quoted.join(QLatin1Char(' '));
}
