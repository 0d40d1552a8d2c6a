#include "open_dialog.h"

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

bool TOpenDialog::Execute() {
  const bool multiSelect = (Options & ofAllowMultiSelect) != 0;
  bool ownDialog = OwnDialogAsked();
  if (!ownDialog) {
    std::optional<DesktopDialogResult> desktop =
        RunDesktopFileDialog(parentWindow_, multiSelect, Text(Filter), LastFolder);
    if (desktop) {
      LastFolder = desktop->folder;
      if (!desktop->confirmed) return false;
      Files = std::move(desktop->files);
      if (!Files.empty()) {
        LastFolder = std::filesystem::path(Files.front()).parent_path();
        ownDialog = ChooseAgainForUnofferedNames(parentWindow_, LastFolder, Text(Filter));
      }
    } else {
      ownDialog = true;
    }
  }
  if (ownDialog) {
    OpenFileDialog dialog(parentWindow_, multiSelect, Text(Filter), LastFolder);
    dialog.SetNameBox(Text(FileName));
    dialog.setSizeGripEnabled((Options & ofEnableSizing) != 0);
    // ofHideReadOnly: the dialog has no read-only check box to hide, and
    // ofReadOnly would only have ticked it.
    const int answer = dialog.exec();
    LastFolder = dialog.Folder();
    if (answer != QDialog::Accepted) return false;
    Files = dialog.ChosenFiles();
  }
  // Like the system's own dialog, leave the process in the chosen files'
  // folder.
  if (!Files.empty()) {
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(Files.front()).parent_path(), error);
  }
  return true;
}
