// The program itself, started as a process: the arguments are files to
// convert, never options of the toolkit, and the exit code is 0, also when
// start-up fails.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "window_fixture.h"
#include "startup.h"

namespace {

QProcessEnvironment Environment(bool display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  if (display) env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

TEST(StartUp, FailureWithoutADisplayEndsWithExitCodeZero) {
  const QStringList argumentSets[] = {{}, {"-platform", "offscreen"}, {"scan.xyz", "-reverse"}};
  for (const QStringList& arguments : argumentSets) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    QProcess program;
    program.setProcessEnvironment(Environment(false));
    program.start(QUARNEL_EXECUTABLE, arguments);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardError().contains("DISPLAY"));
  }
}

// --help and --version answer without a window, so also without a display;
// anything after `--` is a file, whatever it looks like.
TEST(StartUp, HelpAndVersionPrintAndExitWithoutAWindow) {
  const std::pair<QStringList, QString> cases[] = {
      {{"--help"}, "Usage: quarnel [FILE...]"},
      {{"scan.xyz", "--version"}, "quarnel " QUARNEL_VERSION "\n"},
  };
  for (const auto& [arguments, printed] : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    QProcess program;
    program.setProcessEnvironment(Environment(false));
    program.start(QUARNEL_EXECUTABLE, arguments);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput()).startsWith(printed));
    EXPECT_EQ(program.readAllStandardError(), "") << "no window was tried";
  }
  const StartRequest files = ReadArguments({"a.xyz", "--", "--help", "-v"});
  EXPECT_EQ(files.printed, "");
  EXPECT_EQ(files.files, (std::vector<std::string>{"a.xyz", "--help", "-v"}));
}

// A display that is named but does not answer: Qt would abort; the program
// says so itself, exits with 0 and leaves nothing in the temporary folder.
TEST(StartUp, UnreachableDisplayEndsWithOurMessageAndNoTrace) {
  const std::vector<std::pair<const char*, const char*>> settings[] = {
      {{"DISPLAY", ":55"}},
      {{"WAYLAND_DISPLAY", "wayland-55"}},
      {{"DISPLAY", ":55"}, {"WAYLAND_DISPLAY", "wayland-55"}, {"XDG_SESSION_TYPE", "wayland"}},
      {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":55"}},
      {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":55"}, {"WAYLAND_DISPLAY", "wayland-55"}},
  };
  for (const auto& setting : settings) {
    QTemporaryDir temp, runtime;
    QProcessEnvironment env = Environment(false);
    env.insert("TMPDIR", temp.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    QString shown;
    for (const auto& [name, value] : setting) {
      env.insert(name, value);
      shown += QString("%1=%2 ").arg(name, value);
    }
    SCOPED_TRACE(shown.toStdString());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QUARNEL_EXECUTABLE, QStringList{});
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(errors.startsWith("quarnel: No display to show the window on:")) << errors.toStdString();
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
  }
}

// Qt would end the process at once on "-platform no-such-platform"; the
// program never hands its arguments on, so it comes up (telling that these
// files cannot be converted) and waits for the user.
TEST(StartUp, ArgumentsAreNotHandedToTheToolkit) {
  QTemporaryDir config;
  QProcessEnvironment env = Environment(true);
  env.insert("XDG_CONFIG_HOME", config.path());
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QUARNEL_EXECUTABLE, {"-platform", "no-such-platform", "-reverse", "scan.xyz"});
  ASSERT_TRUE(program.waitForStarted());
  EXPECT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();
  program.kill();
  program.waitForFinished();
}

// In this process the toolkit is already up, so start-up goes on from
// there: the title, the main window from its design, the loop until the
// window is closed, and 0.
TEST(StartUp, RunsTheMainWindowUntilItIsClosed) {
  QString caption;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == "mainWindow" && widget->isVisible()) {
        caption = widget->windowTitle();
        widget->close();
      }
    }
  });
  closer.start(10);
  EXPECT_EQ(QuarnelMain(), 0);
  EXPECT_EQ(caption, "Quarnel conversion Tool for ParaView");
  EXPECT_EQ(QCoreApplication::applicationName(), "Quarnel");
}

std::string FileText(const QString& path) {
  std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
  return file ? std::string(std::istreambuf_iterator<char>(file), {}) : "(none)";
}

// Files given on the command line, as the file manager gives them: the
// window comes up, converts them as one run with Normieren unticked (b's
// smaller x and y shift nothing), opens no dialog and stays open.
TEST(StartUp, GivenFilesAreConvertedAndTheWindowStaysOpen) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.xyz"), b = dir.filePath("b.xyz");
  for (const auto& [path, text] : {std::pair{a, "5 6 7\n"}, std::pair{b, "1 2 3\n"}}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  bool openAfterRun = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() != "mainWindow" || !widget->isVisible() || !QFile::exists(dir.filePath("a.vtk")) ||
          !widget->findChild<QWidget*>("startButton")->isEnabled()) {
        continue;
      }
      QTest::qWait(100);  // a box or dialog would come up meanwhile
      openAfterRun = widget->isVisible();
      widget->close();
    }
  });
  closer.start(10);
  {
    ModalDriver noDialog({});
    EXPECT_EQ(QuarnelMain({a.toStdString(), b.toStdString()}), 0);
  }
  EXPECT_TRUE(openAfterRun);
  EXPECT_NE(FileText(dir.filePath("a.vtk")).find("POINTS 1 float\r\n5.000000 6.000000 7.000000"), std::string::npos);
  EXPECT_NE(FileText(dir.filePath("b.vtk")).find("POINTS 1 float\r\n1.000000 2.000000 3.000000"), std::string::npos);
}

// The program started with a file name relative to its working folder, as
// from a shell: converted, and the window stays up.
TEST(StartUp, ProgramConvertsTheFilesItIsGiven) {
  QTemporaryDir config, dir;
  QFile input(dir.filePath("scan.xyz"));
  ASSERT_TRUE(input.open(QIODevice::WriteOnly));
  input.write("1 2 3\n");
  input.close();
  QProcessEnvironment env = Environment(true);
  env.insert("XDG_CONFIG_HOME", config.path());
  QProcess program;
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(dir.path());
  program.start(QUARNEL_EXECUTABLE, {"scan.xyz"});
  ASSERT_TRUE(program.waitForStarted());
  EXPECT_TRUE(WaitUntil([&] { return QFile::exists(dir.filePath("scan.vtk")); }, 20000));
  EXPECT_FALSE(program.waitForFinished(1000)) << program.readAllStandardError().toStdString();
  program.kill();
  program.waitForFinished();
  EXPECT_NE(FileText(dir.filePath("scan.vtk")).find("1.000000 2.000000 3.000000"), std::string::npos);
}

}  // namespace
