// Qt's own (widget) file dialog, made to take its answer from the file-name
// box the way the platform dialog of the design does: in multi-select mode
// Qt refuses a typed name of a missing file and can drop typed names, while
// here any typed text can be confirmed.
//   - a wildcard pattern narrows the listing and the dialog stays open;
//   - the name of a folder enters that folder;
//   - anything else is taken as the chosen names ("a.xyz" or "a" "b"),
//     each resolved against the folder shown.
#pragma once

#include <QFileDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;

class NameBoxFileDialog : public QFileDialog {
 public:
  NameBoxFileDialog(QWidget* parent, bool multiSelect);

  // Puts `text` in the name box; a wildcard pattern also narrows the listing.
  void SetNameBox(const QString& text);

  // Full paths of the names confirmed, in the order given.
  const QStringList& ChosenFiles() const { return chosen_; }

  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void NarrowListing(const QString& patterns);

  QLineEdit* nameBox_ = nullptr;
  QPushButton* openButton_ = nullptr;
  QStringList chosen_;
};
