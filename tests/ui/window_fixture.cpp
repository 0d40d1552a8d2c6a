/*
 * Drives the main window from the test's own thread and reads back what it shows. A click on START
 * may block in a modal dialog, so a driver created beforehand polls by timer from inside that
 * dialog's event loop and hands each new modal its next action. The run behind the click goes
 * through run_, which a test can replace after SetUp. Results come from the list's items or from
 * the screen's pixels, and the two differ when a repaint is missing.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <system_error>

#include "number_text.h"
#include "platform/qt/error_box.h"
#include "platform/qt/open_file_dialog.h"

namespace {
constexpr int kPollMs = 10;
constexpr int kModalWatchdogMs = 10000;
constexpr int kRowHeight = 17;
// The drivers alive, the latest last: only it acts, so that a test can
// answer a dialog that comes up during another's.
std::vector<const ModalDriver*> liveDrivers;
}  // namespace

// The condition is tested before the deadline, so one that already holds succeeds at once, and one
// that comes true during the last wait still counts.
bool WaitUntil(const std::function<bool()>& done, int watchdogMs) {
  QDeadlineTimer deadline(watchdogMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(kPollMs);
  }
  return true;
}

ModalDriver::ModalDriver(std::vector<Action> actions) : actions_(actions.begin(), actions.end()) {
  liveDrivers.push_back(this);
  connect(&timer_, &QTimer::timeout, this, &ModalDriver::Poll);
  timer_.start(kPollMs);
}

ModalDriver::~ModalDriver() {
  std::erase(liveDrivers, this);
  EXPECT_TRUE(actions_.empty()) << actions_.size() << " expected modal dialog(s) never came up";
}

void ModalDriver::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // A driver whose timer fires is still registered, so back() has an element to return.
  if (!modal || !modal->isVisible() || liveDrivers.back() != this) return;
  if (modal == current_) {
    // Polls come every 10 ms, so the 1000th poll after the one that first saw the modal reaches
    // the 10000 ms limit.
    if (++pollsOnCurrent_ * kPollMs < kModalWatchdogMs) return;
    ADD_FAILURE() << "modal " << modal->metaObject()->className() << " still open";
  } else {
    // current_ is a QPointer and turns null when its widget is deleted, so a later dialog at the
    // same address still counts as new.
    current_ = modal;
    pollsOnCurrent_ = 0;
    if (!actions_.empty()) {
      Action action = std::move(actions_.front());
      actions_.pop_front();
      action(modal);
      return;
    }
    ADD_FAILURE() << "unexpected modal " << modal->metaObject()->className() << ": "
                  << modal->windowTitle().toStdString();
  }
  // Reached only after a failure was recorded; rejecting the dialog ends its event loop so that
  // the blocked click can return.
  if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
}

OpenFileDialog* FileDialog(QWidget* modal) {
  auto* dialog = dynamic_cast<OpenFileDialog*>(modal);
  EXPECT_NE(dialog, nullptr) << "the modal is a " << modal->metaObject()->className();
  return dialog;
}

QLineEdit* NameBox(QWidget* dialog) { return FileDialog(dialog)->NameBox(); }

QPushButton* OpenButton(QWidget* dialog) { return FileDialog(dialog)->OpenButton(); }

// The text is captured by value because the action runs after this call has returned. If Open is
// disabled, the assertion leaves the dialog open and the driver's watchdog closes it.
ModalDriver::Action Choose(const QString& nameBoxText) {
  return [nameBoxText](QWidget* dialog) {
    NameBox(dialog)->setText(nameBoxText);
    ASSERT_TRUE(OpenButton(dialog)->isEnabled()) << nameBoxText.toStdString();
    OpenButton(dialog)->click();
  };
}

ModalDriver::Action Cancel() {
  return [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); };
}

QStringList Entries(const ErrorBox& box) {
  QStringList entries;
  for (int i = 0; i < box.Lines()->count(); ++i) entries << box.Lines()->item(i)->text();
  return entries;
}

// Both pointers are written when the box comes up, so their targets must outlive the click.
ModalDriver::Action ReadMessageBox(QString* caption, QString* text) {
  return InErrorBox([caption, text](ErrorBox& box) {
    *caption = box.windowTitle();
    *text = Entries(box).join('\n');
  });
}

ModalDriver::Action InErrorBox(std::function<void(ErrorBox&)> look) {
  return [look](QWidget* modal) {
    auto* box = dynamic_cast<ErrorBox*>(modal);
    ASSERT_NE(box, nullptr) << "the modal is a " << modal->metaObject()->className();
    look(*box);
    box->OkButton()->click();
  };
}

WindowTest::StandIn& WindowTest::StandIn::operator=(StandInRun standIn) {
  // run refers to the fixture's run_, so this assignment replaces what the window will start. Of
  // the events only fileConverted is passed on, and the stop flag is ignored.
  run = [standIn = std::move(standIn)](std::span<const std::string> paths, bool normalise, const RunEvents& events,
                                       std::atomic<bool>&) {
    RunOutcome outcome;
    outcome.problems = standIn(paths, normalise, events.fileConverted);
    return outcome;
  };
  return *this;
}

StandInRun EveryFileFails(const std::string& message) {
  return [message](std::span<const std::string> paths, bool, const quarnel::FileConvertedHandler& done) {
    std::vector<quarnel::ConversionProblem> problems;
    // Goes from the last path to the first: three paths give positions 2, 1, 0. The signed counter
    // lets the loop end at -1, also for no paths.
    for (auto p = static_cast<std::int32_t>(paths.size()) - 1; p >= 0; --p) {
      done(p);
      problems.push_back({p, paths[static_cast<std::size_t>(p)], message});
    }
    return problems;
  };
}

QString WindowTest::MakeQuotedFiles(int count, int length) const {
  constexpr int kLongestName = 200;
  QStringList quoted;
  for (int i = 0; i < count; ++i) {
    QString name = QString::number(i).rightJustified(length, 'p') + ".xyz";
    // The step is one more than the limit to skip the slash just inserted. With length 450 the
    // name has 454 characters, and slashes at 200 and 401 leave parts of 200, 200 and 54.
    for (qsizetype at = kLongestName; at < name.size(); at += kLongestName + 1) name.insert(at, '/');
    quoted << '"' + MakeFile(name) + '"';
  }
  return quoted.join(' ');
}

void WindowTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  savedCurrentDir_ = QDir::currentPath();
  window_ = std::make_unique<MainWindow>(
      [this](std::span<const std::string> paths, bool normalise, const RunEvents& events, std::atomic<bool>& stop) {
        return run_(paths, normalise, events, stop);
      });
  Window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
}

void WindowTest::TearDown() {
  window_.reset();
  // A run can leave the current directory inside the test's folder, so step out before that folder
  // is removed.
  QDir::setCurrent(savedCurrentDir_);
  // Qt cannot name files whose names are not UTF-8; remove them by bytes.
  std::error_code ignored;
  std::filesystem::remove_all(QFile::encodeName(dir_.path()).toStdString(), ignored);
}

QWidget* WindowTest::Window() const { return &View(); }

QWidget* WindowTest::Control(const QString& name) const { return Window()->findChild<QWidget*>(name); }

QListWidget* WindowTest::List() const { return qobject_cast<QListWidget*>(Control(QStringLiteral("waitingList"))); }

QStringList WindowTest::ListedItems() const {
  QStringList items;
  for (int i = 0; i < List()->count(); ++i) items << List()->item(i)->text();
  return items;
}

int WindowTest::RowsOnScreen() const {
  const QImage screen = Window()->screen()->grabWindow(Window()->winId()).toImage();
  const QPoint origin = List()->mapTo(Window(), QPoint(0, 0));
  int rows = 0;
  // A row counts when it holds at least one dark pixel, and the first row without one ends the
  // count. A strip shorter than a full row at the bottom is not looked at.
  for (int top = 0; top + kRowHeight <= List()->height(); top += kRowHeight) {
    bool text = false;
    for (int y = top; y < top + kRowHeight && !text; ++y) {
      for (int x = 0; x < List()->width() && !text; ++x) text = qGray(screen.pixel(origin + QPoint(x, y))) < 128;
    }
    if (!text) break;
    ++rows;
  }
  return rows;
}

void WindowTest::ClickStart(std::vector<ModalDriver::Action> actions) {
  // Must exist before the click, and its destructor afterwards reports actions that found no
  // dialog.
  ModalDriver driver(std::move(actions));
  qobject_cast<QPushButton*>(Control(QStringLiteral("startButton")))->click();
}

QString WindowTest::MakeFile(const QString& name, const QByteArray& content) const {
  QFile file(dir_.filePath(name));
  QDir().mkpath(QFileInfo(file).absolutePath());
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  return QFileInfo(file).absoluteFilePath();
}
