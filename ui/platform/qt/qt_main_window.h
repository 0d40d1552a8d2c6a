// The main window on Qt: a top-level window whose scroll area holds the
// controls at their design places (a window smaller than they need scrolls
// over them), opened at the design's outer rectangle as far as the screen
// has room. Its controls are its members, made from their design rows.
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "main_window_view.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;

class QtMainWindowView final : public QWidget, public MainWindowView {
 public:
  explicit QtMainWindowView(MainWindow& window);

  void Show() override;
  void Close() override;
  std::optional<std::vector<std::string>> ChooseFiles() override;
  bool Normalise() const override;
  void SetWaiting(const std::vector<std::string>& paths) override;
  void RemoveLastWaiting() override;
  void SetRunning(bool running) override;
  void ShowProgress(int percent, const std::string& text) override;
  void ShowSummary(const RunSummary& summary, bool paraViewFound) override;
  void ShowBox(const std::string& message, BoxKind kind) override;
  bool AskToStopRun() override;

  QScrollArea* scrollArea = nullptr;
  QWidget* client = nullptr;
  QLabel* picture = nullptr;
  QLabel* creditLine = nullptr;
  QLabel* secondCreditLine = nullptr;
  QPushButton* startButton = nullptr;
  QCheckBox* normaliseBox = nullptr;
  QListWidget* waitingList = nullptr;
  QPushButton* cancelButton = nullptr;
  QProgressBar* progressBar = nullptr;
  QLabel* progressText = nullptr;
  QPlainTextEdit* summary = nullptr;
  QLabel* summaryLinks = nullptr;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Repaint();
  void FollowLink(const QString& link);
  void PlaceOnScreen();

  MainWindow& window_;
  RunSummary shown_;
  bool startHadFocus_ = false;
  int shownPercent_ = -1;
  bool placed_ = false;
};
