#include "open_dialog.h"

#include <filesystem>
#include <system_error>

#include "desktop_file_dialog.h"
#include "open_file_dialog.h"
#include "qt_text.h"

namespace {
// The folder the dialog was last left in, for its next showing in this
// session.
std::filesystem::path LastFolder;
}  // namespace

bool TOpenDialog::Execute() {
  const bool multiSelect = (Options & ofAllowMultiSelect) != 0;
  if (std::optional<DesktopDialogResult> desktop =
          RunDesktopFileDialog(parentWindow_, multiSelect, Text(Filter), LastFolder)) {
    LastFolder = desktop->folder;
    if (!desktop->confirmed) return false;
    Files = std::move(desktop->files);
  } else {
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
