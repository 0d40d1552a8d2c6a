// The open-file dialog: a folder's listing, a "Look in" box with the folder
// and its parents, the file-name box, the file-type box and Open / Cancel.
// What is chosen comes from the listing's selection while the name box
// shows that selection, so any number of files with any names is taken as
// selected; text typed into the name box follows the rules of
// typed_names.h, resolved against the folder shown (`~` is the home
// folder). A typed name of a file that does not exist, or of a folder among
// several names, keeps the dialog open with a message naming it.
//
// Names are listed in natural order (tile2 before tile10). The file-type box
// offers the given filter, compressed point files and all files; F5 lists
// the folder anew.
#pragma once

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

class FolderModel;
class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;

class OpenFileDialog : public QDialog {
 public:
  // Starts in `folder`, or in the current folder when it is empty or gone.
  OpenFileDialog(QWidget* parent, bool multiSelect, const QString& filter, const std::filesystem::path& folder = {});

  // Puts `text` in the name box; a pattern also narrows the listing.
  void SetNameBox(const QString& text);
  void EnterFolder(const std::filesystem::path& folder);

  // Full paths of the files confirmed, as bytes, in the order given (the
  // listing's order for a selection).
  const std::vector<std::string>& ChosenFiles() const { return chosen_; }

  const std::filesystem::path& Folder() const;
  const FolderModel& Listing() const { return *model_; }
  QListView* ListingView() const { return view_; }
  QComboBox* LookInBox() const { return lookIn_; }
  QLineEdit* NameBox() const { return nameBox_; }
  QComboBox* FileTypeBox() const { return fileTypes_; }
  QPushButton* OpenButton() const { return open_; }
  QToolButton* HomeButton() const { return home_; }

  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowSelection();
  void TakeSelection();
  void TakeTyped();
  void Activate(const QModelIndex& index);
  void FillLookIn();
  void ChooseFileType(int index);
  bool AllExist(const std::vector<std::filesystem::path>& paths);

  FolderModel* model_ = nullptr;
  QListView* view_ = nullptr;
  QComboBox* lookIn_ = nullptr;
  QLineEdit* nameBox_ = nullptr;
  QComboBox* fileTypes_ = nullptr;
  QPushButton* open_ = nullptr;
  QToolButton* home_ = nullptr;
  std::vector<std::filesystem::path> lookInFolders_;
  bool nameBoxShowsSelection_ = false;
  std::vector<std::string> chosen_;
};
