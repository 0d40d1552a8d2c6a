// The open-file dialog START shows: the desktop's own where Qt's platform
// theme has one (and ours again for the names it cannot pass on), else
// ours. Any number of files may be chosen.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

// The full paths chosen, as bytes, with the process left in their folder;
// nothing when cancelled. The dialog starts in the folder it was last left
// in during the session, with `fileName` in its name box.
std::optional<std::vector<std::string>> RunOpenDialog(QWidget* parent, const QString& fileName,
                                                      const QString& filter);
