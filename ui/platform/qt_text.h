// Conversions between the window code's byte strings and Qt's text. Paths
// keep the file system's encoding both ways.
#pragma once

#include <QFile>
#include <QString>

#include <string>
#include <string_view>

inline QString PathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
inline std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
inline QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
