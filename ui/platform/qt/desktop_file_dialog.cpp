#include "desktop_file_dialog.h"

#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QShowEvent>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <system_error>

#include "file_types.h"
#include "qt_text.h"

namespace {

// Qt's QFileDialog shows the platform's dialog where the theme has one and
// its own widgets otherwise. Which happened is known only once it is shown:
// for the platform's dialog Qt keeps the widget itself off the screen. A
// widget dialog is kept off the screen too, and closed at once.
class ProbingFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  bool widgetsInstead() const { return widgetsInstead_; }

 protected:
  void showEvent(QShowEvent* event) override {
    if (!testAttribute(Qt::WA_DontShowOnScreen)) {
      widgetsInstead_ = true;
      setAttribute(Qt::WA_DontShowOnScreen);
      QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
    QFileDialog::showEvent(event);
  }

 private:
  bool widgetsInstead_ = false;
};

// QFileDialog keeps its history and last folder in the user's Qt settings
// when it goes. The program keeps nothing there: while a dialog lives, those
// settings go to a folder of its own that goes with it.
class SettingsAside {
 public:
  SettingsAside() { Point(scratch_.isValid() ? scratch_.path() : QString()); }
  ~SettingsAside() { Point(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)); }
  SettingsAside(const SettingsAside&) = delete;
  SettingsAside& operator=(const SettingsAside&) = delete;

 private:
  static void Point(const QString& folder) {
    if (folder.isEmpty()) return;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
  }
  QTemporaryDir scratch_;
};

enum class Availability { Unknown, Yes, No };
Availability desktopDialog = Availability::Unknown;

// One part of a path as the desktop's dialog gave it: the entry of `folder`
// with that name, or the single entry whose name decodes to the same text.
std::optional<std::filesystem::path> FindPart(const std::filesystem::path& folder, const QString& part) {
  std::filesystem::path direct = folder / PathBytes(part);
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(direct, error))) return direct;
  std::optional<std::filesystem::path> found;
  std::filesystem::directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().native();
    if (QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) != part) continue;
    if (found) return std::nullopt;
    found = it->path();
  }
  return found;
}

}  // namespace

std::optional<std::string> LocalPathOf(const QString& path) {
  if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
  std::filesystem::path resolved("/");
  for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    std::optional<std::filesystem::path> next = FindPart(resolved, part);
    if (!next) return std::nullopt;
    resolved = std::move(*next);
  }
  return resolved.native();
}

std::vector<std::string> NamesNotInUtf8(const std::filesystem::path& folder, const QStringList& patterns) {
  const NamePatterns matchers(patterns);
  std::vector<std::string> found;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().native();
    if (!IsUtf8(name) && matchers.Matches(PathText(name))) found.push_back(std::move(name));
  }
  std::ranges::sort(found);
  return found;
}

std::optional<DesktopDialogResult> RunDesktopFileDialog(QWidget* parent, bool multiSelect, const QString& filter,
                                                        const std::filesystem::path& folder) {
  if (desktopDialog == Availability::No) return std::nullopt;
  const SettingsAside aside;
  ProbingFileDialog dialog(parent);
  dialog.setFileMode(multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  QStringList filters;
  for (const FileType& type : FileTypes(filter)) filters << type.shown;
  dialog.setNameFilters(filters);
  if (!folder.empty()) dialog.setDirectory(PathText(folder.native()));
  const int answer = dialog.exec();
  if (dialog.widgetsInstead()) {
    desktopDialog = Availability::No;
    return std::nullopt;
  }
  desktopDialog = Availability::Yes;
  DesktopDialogResult result;
  result.folder = PathBytes(dialog.directory().absolutePath());
  if (answer != QDialog::Accepted) return result;
  result.confirmed = true;
  for (const QString& file : dialog.selectedFiles()) {
    std::optional<std::string> bytes = LocalPathOf(file);
    // A name that cannot be told goes on as the dialog gave it; the run then
    // names it as a file it cannot open.
    result.files.push_back(bytes ? std::move(*bytes) : PathBytes(file));
  }
  return result;
}
