// The desktop's own open-file dialog, where Qt's platform theme offers one
// (the GTK dialog through the GTK platform theme, or the XDG desktop
// portal's). Users get their places, mounted drives, recent files and the
// desktop's sorting there.
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QWidget;

struct DesktopDialogResult {
  bool confirmed = false;
  std::vector<std::string> files;  // full paths, as bytes
  std::filesystem::path folder;    // the folder it was left in
};

// Shows the desktop's dialog modally over `parent`, starting in `folder`;
// nothing when the desktop has none (the caller shows its own). Whether it
// has one is learnt at the first call and kept for the process.
std::optional<DesktopDialogResult> RunDesktopFileDialog(QWidget* parent, bool multiSelect, const QString& filter,
                                                        const std::filesystem::path& folder);

// The bytes of a path the desktop's dialog handed over as text. The dialog
// passes names through UTF-8, so a name in another encoding arrives with
// replacement characters: such a part is found in its folder as the one
// entry that reads the same when decoded alike. Nothing when no entry, or
// more than one, fits.
std::optional<std::string> LocalPathOf(const QString& path);

// The names in `folder` that are not UTF-8 and match one of `patterns`
// (wildcards, case ignored), sorted: the files the desktop's dialog does not
// offer at all, so that the user can be told of them.
std::vector<std::string> NamesNotInUtf8(const std::filesystem::path& folder, const QStringList& patterns);
