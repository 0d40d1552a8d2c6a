#include "open_dialog.h"

#include <QWidget>

#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <system_error>

#include "desktop_file_dialog.h"
#include "display_text.h"
#include "file_types.h"
#include "open_file_dialog.h"
#include "qt_text.h"

namespace {
// The folder the dialog was last left in, for its next showing in this
// session.
std::filesystem::path LastFolder;

// QUARNEL_FILE_DIALOG=own asks for our dialog even where the desktop has
// one (it takes names in any encoding).
bool OwnDialogAsked() { return qgetenv("QUARNEL_FILE_DIALOG") == "own"; }

// The desktop's dialog leaves out names that are not UTF-8 without a word.
// When the chosen files' folder holds such point files, the user is told
// and may choose again in our dialog, which takes them. True to do so.
bool ChooseAgainForUnofferedNames(QWidget* parent, const std::filesystem::path& folder, const QString& filter) {
  // The point files: those of every type but "All files".
  QStringList patterns;
  for (const FileType& type : FileTypes(filter)) patterns << type.patterns;
  const std::vector<std::string> unoffered = NamesNotInUtf8(folder, patterns);
  if (unoffered.empty()) return false;
  QStringList shown;
  for (const std::string& name : unoffered) shown << PathText(quarnel::ForDisplay(name));
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Quarnel"),
                  QStringLiteral("The desktop's file dialog cannot pass on names that are not UTF-8. It did not "
                                 "offer these files of %1:\n%2\n\nChoose the files again in Quarnel's own dialog, "
                                 "which takes every name?")
                      .arg(PathText(quarnel::ForDisplay(folder.native())), shown.join(QLatin1Char('\n'))),
                  QMessageBox::NoButton, parent);
  QPushButton* again = box.addButton(QStringLiteral("Choose again"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Go on without them"), QMessageBox::RejectRole);
  box.setDefaultButton(again);
  box.exec();
  return box.clickedButton() == again;
}
}  // namespace

std::optional<std::vector<std::string>> RunOpenDialog(QWidget* parent, const QString& fileName,
                                                      const QString& filter) {
  std::vector<std::string> files;
  bool ownDialog = OwnDialogAsked();
  if (!ownDialog) {
    std::optional<DesktopDialogResult> desktop = RunDesktopFileDialog(parent, true, filter, LastFolder);
    if (desktop) {
      LastFolder = desktop->folder;
      if (!desktop->confirmed) return std::nullopt;
      files = std::move(desktop->files);
      if (!files.empty()) {
        LastFolder = std::filesystem::path(files.front()).parent_path();
        ownDialog = ChooseAgainForUnofferedNames(parent, LastFolder, filter);
      }
    } else {
      ownDialog = true;
    }
  }
  if (ownDialog) {
    OpenFileDialog dialog(parent, true, filter, LastFolder);
    dialog.SetNameBox(fileName);
    dialog.setSizeGripEnabled(true);
    const int answer = dialog.exec();
    LastFolder = dialog.Folder();
    if (answer != QDialog::Accepted) return std::nullopt;
    files = dialog.ChosenFiles();
  }
  // Like the system's own dialog, leave the process in the chosen files'
  // folder.
  if (!files.empty()) {
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(files.front()).parent_path(), error);
  }
  return files;
}
