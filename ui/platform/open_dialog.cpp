#include "open_dialog.h"

#include <QDir>
#include <QFileInfo>

#include "name_box_file_dialog.h"
#include "qt_text.h"

bool TOpenDialog::Execute() {
  NameBoxFileDialog dialog(parentWindow_, (Options & ofAllowMultiSelect) != 0);
  dialog.setNameFilter(Text(Filter));
  dialog.SetNameBox(Text(FileName));
  dialog.setSizeGripEnabled((Options & ofEnableSizing) != 0);
  // ofHideReadOnly: Qt's dialog has no read-only check box to hide, and
  // ofReadOnly would only have ticked it.
  if (dialog.exec() != QDialog::Accepted) return false;

  const QStringList chosen = dialog.ChosenFiles();
  Files.clear();
  for (const QString& path : chosen) Files.push_back(PathBytes(QDir::toNativeSeparators(path)));
  // The run makes its staging files in the current directory: like the
  // platform's own dialog, leave the user in the chosen files' folder.
  if (!chosen.isEmpty()) QDir::setCurrent(QFileInfo(chosen.front()).absolutePath());
  return true;
}
