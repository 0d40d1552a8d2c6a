#include "open_dialog.h"

#include <filesystem>
#include <system_error>

#include "open_file_dialog.h"
#include "qt_text.h"

bool TOpenDialog::Execute() {
  OpenFileDialog dialog(parentWindow_, (Options & ofAllowMultiSelect) != 0, Text(Filter));
  dialog.SetNameBox(Text(FileName));
  dialog.setSizeGripEnabled((Options & ofEnableSizing) != 0);
  // ofHideReadOnly: the dialog has no read-only check box to hide, and
  // ofReadOnly would only have ticked it.
  if (dialog.exec() != QDialog::Accepted) return false;

  Files = dialog.ChosenFiles();
  // Like the system's own dialog, leave the process in the chosen files'
  // folder.
  if (!Files.empty()) {
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(Files.front()).parent_path(), error);
  }
  return true;
}
