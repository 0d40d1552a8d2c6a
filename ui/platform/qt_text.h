// Conversions between the window code's byte strings and Qt's text. Paths
// are bytes as the file system has them; Qt's text of a path is only for
// showing it.
#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <string>
#include <string_view>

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
  QString text;
  for (std::size_t from = 0;;) {
    const std::size_t end = message.find('\n', from);
    text += PathText(message.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) return text;
    text += QLatin1Char('\n');
    from = end + 1;
  }
}
// The bytes of a typed name.
inline std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
inline QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
