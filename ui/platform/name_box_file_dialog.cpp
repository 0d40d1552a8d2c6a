#include "name_box_file_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "exception.h"

namespace {

bool IsWildcard(const QString& name) { return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')); }

// The names in the box: "a" "b" when several are quoted, else the whole text.
QStringList TypedNames(const QString& text) {
  if (!text.contains(QLatin1Char('"'))) return {text};
  static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
  QStringList names;
  for (const auto& match : quoted.globalMatch(text)) {
    if (!match.captured(1).isEmpty()) names << match.captured(1);
  }
  return names;
}

}  // namespace

NameBoxFileDialog::NameBoxFileDialog(QWidget* parent, bool multiSelect) : QFileDialog(parent) {
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  nameBox_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  if (buttons) openButton_ = buttons->button(QDialogButtonBox::Open);
  if (!nameBox_ || !openButton_) throw Exception("The file dialog has no file-name box or Open button");
  // Qt's own reaction to typing selects the matching files and writes their
  // bare names back into the box, which turns a typed full path into a name
  // in the shown folder; it also disables Open for names it cannot find.
  // Typed text is taken as it stands here.
  disconnect(nameBox_, &QLineEdit::textChanged, this, nullptr);
  connect(nameBox_, &QLineEdit::textChanged, this,
          [this](const QString& text) { openButton_->setEnabled(!text.trimmed().isEmpty()); });
  openButton_->installEventFilter(this);
}

void NameBoxFileDialog::SetNameBox(const QString& text) {
  nameBox_->setText(text);
  if (IsWildcard(text)) NarrowListing(text);
}

void NameBoxFileDialog::accept() {
  const QStringList names = TypedNames(nameBox_->text().trimmed());
  if (names.isEmpty() || names.front().isEmpty()) return;
  const QDir folder = directory();
  if (names.size() == 1) {
    if (IsWildcard(names.front())) {
      NarrowListing(names.front());
      return;
    }
    const QString path = QDir::cleanPath(folder.absoluteFilePath(names.front()));
    if (QFileInfo(path).isDir()) {
      setDirectory(path);
      nameBox_->clear();
      return;
    }
  }
  chosen_.clear();
  for (const QString& name : names) chosen_ << QDir::cleanPath(folder.absoluteFilePath(name));
  QDialog::accept();  // past QFileDialog's own checks for existing files
}

bool NameBoxFileDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == openButton_ && event->type() == QEvent::EnabledChange && !openButton_->isEnabled() &&
      !nameBox_->text().trimmed().isEmpty()) {
    openButton_->setEnabled(true);
  }
  return QFileDialog::eventFilter(watched, event);
}

void NameBoxFileDialog::NarrowListing(const QString& patterns) {
  // Only the listing changes; the file-type box keeps the dialog's filter.
  if (auto* model = findChild<QFileSystemModel*>()) {
    model->setNameFilters(patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts));
  }
}
