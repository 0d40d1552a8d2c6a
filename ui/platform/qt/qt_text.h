// Conversions between the window code's byte strings and Qt's text. Paths
// are bytes as the file system has them; Qt's text of a path is only for
// showing it.
#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <string>
#include <string_view>

#include "message_lines.h"

// Whether `bytes` are valid UTF-8.
inline bool IsUtf8(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoding happens only when the result is taken as a QString.
  const QString decoded = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !utf8.hasError();
}
// A path as shown: UTF-8 where it is valid, else each byte as Latin-1, so
// that a name written in another encoding still reads sensibly.
inline QString PathText(std::string_view path) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(QByteArrayView(path.data(), static_cast<qsizetype>(path.size())));
  if (utf8.hasError()) return QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()));
  return text;
}
// A message of several lines, each shown as PathText shows a path: a line
// naming a file whose name is not UTF-8 reads as Latin-1, the others as
// UTF-8.
inline QString MessageText(std::string_view message) {
  QStringList lines;
  for (std::string_view line : MessageLines(message)) lines << PathText(line);
  return lines.join(QLatin1Char('\n'));
}
// The bytes of a typed name.
inline std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
inline QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
