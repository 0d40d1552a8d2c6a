#include "desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include "qt_text.h"

namespace {

QString ParaViewProgram() { return QStandardPaths::findExecutable(QStringLiteral("paraview")); }

// A desktop entry of ParaView among the desktop's applications: then the
// desktop opens .vtk files with it.
bool ParaViewEntry() {
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    const QStringList entries = QDir(folder).entryList({QStringLiteral("*paraview*.desktop")}, QDir::Files);
    if (!entries.isEmpty()) return true;
  }
  return false;
}

// A path as Qt's file functions take it: its bytes, decoded as Qt decodes
// local names.
QString LocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

bool ParaViewFound() { return !ParaViewProgram().isEmpty() || ParaViewEntry(); }

void OpenInParaView(const std::vector<std::string>& outputs) {
  if (outputs.empty()) return;
  if (const QString program = ParaViewProgram(); !program.isEmpty()) {
    QStringList arguments;
    for (const std::string& output : outputs) arguments << LocalPath(output);
    QProcess::startDetached(program, arguments);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(LocalPath(outputs.front())));
}

void OpenFolder(const std::string& folder) {
  const QUrl url = QUrl::fromLocalFile(QFileInfo(LocalPath(folder)).absoluteFilePath());
  // xdg-open where it is (the desktop's choice, and what tests can stand in
  // for); Qt's own services elsewhere.
  if (const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open")); !opener.isEmpty()) {
    QProcess::startDetached(opener, {url.toString()});
    return;
  }
  QDesktopServices::openUrl(url);
}
