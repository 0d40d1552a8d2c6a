// What the window tests share: a fresh main window per test, a driver for the
// modal dialogs that START opens, and a look at what reached the screen.
#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "main_window.h"
#include "platform/qt/qt_main_window.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// Lets test failures show Qt's strings as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QColor& colour, std::ostream* out) { *out << colour.name().toStdString(); }

// Waits, handling events, until `done` holds or the watchdog runs out.
bool WaitUntil(const std::function<bool()>& done, int watchdogMs = 10000);

// Acts on the modal widgets that come up, one action per new one, in order:
// it polls for the active modal widget rather than trusting a timer set
// before the click. A modal left open past the watchdog, or one no action was
// left for, fails the test and is closed.
class ModalDriver : public QObject {
 public:
  using Action = std::function<void(QWidget* modal)>;
  explicit ModalDriver(std::vector<Action> actions);
  ~ModalDriver() override;

 private:
  void Poll();

  QTimer timer_;
  std::deque<Action> actions_;
  QPointer<QWidget> current_;
  int pollsOnCurrent_ = 0;
};

class ErrorBox;
class OpenFileDialog;

// The modal as the open-file dialog (a test failure when it is not one), its
// name box and Open button.
OpenFileDialog* FileDialog(QWidget* modal);
QLineEdit* NameBox(QWidget* dialog);
QPushButton* OpenButton(QWidget* dialog);

// Dialog actions: type into the name box and press Open; cancel.
ModalDriver::Action Choose(const QString& nameBoxText);
ModalDriver::Action Cancel();
// The entries of an error box.
QStringList Entries(const ErrorBox& box);
// Records the caption and the entries (one per line) of the error box and
// presses OK.
ModalDriver::Action ReadMessageBox(QString* caption, QString* text);
// Lets `look` examine the error box, then presses OK.
ModalDriver::Action InErrorBox(std::function<void(ErrorBox&)> look);

// A stand-in for the run, on the window's thread: it gets the paths and
// the flag, tells each finished file (`done`) and returns the problems.
using StandInRun = std::function<std::vector<quarnel::ConversionProblem>(
    std::span<const std::string> paths, bool normalise, const quarnel::FileConvertedHandler& done)>;

// A stand-in run that finishes every file and reports each with `message`.
StandInRun EveryFileFails(const std::string& message);

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QWidget* Window() const;
  QWidget* Control(const QString& name) const;
  QListWidget* List() const;
  QStringList ListedItems() const;
  // How many rows of the list show text in the window as last painted.
  int RowsOnScreen() const;

  // Clicks START while `actions` handle the modal dialogs it opens.
  void ClickStart(std::vector<ModalDriver::Action> actions);

  // Makes a file in the test's folder and returns its full path.
  QString MakeFile(const QString& name, const QByteArray& content = "1 2 3\n") const;
  QString Folder() const { return dir_.path(); }
  // Makes `count` files in the test's folder, each named with `length`
  // characters before ".xyz" (longer names are cut into sub-folders), and
  // returns their full paths quoted for the name box.
  QString MakeQuotedFiles(int count, int length) const;

  QtMainWindowView& View() const { return static_cast<QtMainWindowView&>(window_->View()); }

  // The run the window starts: the real one, until a test assigns a
  // stand-in (or a whole run of its own to `run_`).
  ConversionRun run_ = ConvertOnWorker;
  struct StandIn {
    ConversionRun& run;
    StandIn& operator=(StandInRun standIn);
  } standIn_{run_};

  std::unique_ptr<MainWindow> window_;

 private:
  QTemporaryDir dir_;
  QString savedCurrentDir_;
};
