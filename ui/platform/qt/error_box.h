// The application's message box: the caption, an error (or warning) icon,
// the message one
// line per entry in a list that scrolls both ways when it is long or wide,
// and an OK button that stays in view. Ctrl+C and the Copy button put all
// the lines on the clipboard. It is sized to its text but never
// beyond a part of the screen, and opens over the window that owns it.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class ErrorBox : public QDialog {
 public:
  enum class Icon { Error, Warning };
  ErrorBox(QWidget* parent, const QString& caption, const QString& message,
           Icon icon = Icon::Error);

  [[nodiscard]] Icon Kind() const { return kind_; }

  QListWidget* Lines() const { return lines_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CopyButton() const { return copy_; }

  // Puts every line on the clipboard, one a line.
  void CopyAll() const;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void KeepOnScreen();

  QListWidget* lines_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* copy_ = nullptr;
  Icon kind_ = Icon::Error;
};
