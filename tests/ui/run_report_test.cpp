// What the window shows of a run: its progress (bar, the file being read,
// the percentage in the title), Cancel and Escape stopping it, the summary
// after it (count, the outputs' folder, the shift), the programs its links
// start, files dropped on the window, and colours that stay readable under
// a dark theme.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/qt/error_box.h"
#include "window_fixture.h"

namespace {

std::string FileText(const QString& path) {
  std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
  return file ? std::string(std::istreambuf_iterator<char>(file), {}) : "(none)";
}

class RunReportTest : public WindowTest {
 protected:
  QString Summary() const { return View().summary->toPlainText(); }
  QString Links() const { return View().summaryLinks->text(); }

  // Converts `paths` as if chosen in the dialog, while `during` runs once
  // the run has begun (START disabled).
  void ConvertWith(const QStringList& paths, std::function<void()> during = {}) {
    QStringList quoted;
    // Each between quotes, a quote inside written twice, as the name box
    // reads them.
    for (QString p : paths) quoted << '"' + p.replace('"', "\"\"") + '"';
    QTimer poll;
    bool done = !during;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done || View().startButton->isEnabled()) return;
      done = true;
      during();
    });
    poll.start(10);
    ClickStart({Choose(quoted.join(' '))});
    EXPECT_TRUE(done) << "the steps never ran during the run";
  }
};

// A stand-in that reports progress on cue: the bar, the line under it and
// the title follow it, and are reset when the run is over.
TEST_F(RunReportTest, ProgressShowsInTheBarTheLineAndTheTitle) {
  const QStringList paths = {MakeFile("a.xyz", QByteArray(100, '1')), MakeFile("b.xyz", QByteArray(300, '1'))};
  struct Seen {
    int bar;
    QString line, title;
    bool cancelEnabled;
  };
  std::vector<Seen> seen;
  const auto look = [&] {
    seen.push_back({View().progressBar->value(), View().progressText->text(), Window()->windowTitle(),
                    View().cancelButton->isEnabled()});
  };
  run_ = [&](std::span<const std::string>, bool, const RunEvents& events, std::atomic<bool>&) {
    look();
    events.progress({.position = 1, .bytesRead = 150, .fileSize = 300});
    look();
    events.fileConverted(1);
    look();
    events.fileConverted(0);
    return RunOutcome{};
  };
  ConvertWith(paths);
  const QString caption = "Quarnel conversion Tool for ParaView";
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].bar, 0);
  EXPECT_EQ(seen[0].line, "Converting file 1 of 2: b.xyz");
  EXPECT_EQ(seen[0].title, QString::fromUtf8("0% \u2013 ") + caption);
  EXPECT_TRUE(seen[0].cancelEnabled);
  EXPECT_EQ(seen[1].bar, 37);
  EXPECT_EQ(seen[1].title, QString::fromUtf8("37% \u2013 ") + caption);
  EXPECT_EQ(seen[2].bar, 75);
  EXPECT_EQ(seen[2].line, "Converting file 2 of 2: a.xyz");
  EXPECT_EQ(Window()->windowTitle(), caption);
  EXPECT_EQ(View().progressText->text(), "");
  EXPECT_FALSE(View().cancelButton->isEnabled());
  EXPECT_EQ(Summary(), "0 of 2 files converted.") << "the stand-in put no output in place";
}

// A named pipe as an input: the real run waits in it until the test
// writes to it.
class Pipe {
 public:
  explicit Pipe(const QString& path) : path_(QFile::encodeName(path).toStdString()) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  }
  ~Pipe() {
    if (fd_ >= 0) ::close(fd_);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool Opened() {
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return fd_ >= 0;
  }
  void Write(std::string_view text) const { EXPECT_EQ(::write(fd_, text.data(), text.size()), ssize_t(text.size())); }

 private:
  std::string path_;
  int fd_ = -1;
};

// Cancel, and Escape wherever the focus is, stop the run at its next line:
// the file done before keeps its output, the file being read keeps its
// earlier one, the file listed before it gets no turn; the summary says so,
// no box comes up, and the window takes a new run.
TEST_F(RunReportTest, CancelAndEscapeStopTheRunAndTheSummarySaysSo) {
  struct Case {
    const char* how;
    std::function<void()> stop;
  };
  const Case cases[] = {
      {"Cancel", [this] { View().cancelButton->click(); }},
      {"Escape in the list", [this] { QTest::keyClick(List(), Qt::Key_Escape); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    const QString first = MakeFile("first.xyz");
    const QString done = MakeFile("done.xyz", "4 5 6\n");
    const QString earlier = MakeFile("big.vtk", "earlier output\n");
    const QString interrupted = Folder() + "/big.xyz";
    Pipe pipe(interrupted);
    ModalDriver noBox({});
    ConvertWith({first, interrupted, done}, [&] {
      ASSERT_TRUE(WaitUntil([&] { return pipe.Opened(); }));
      pipe.Write("1 2 3\n");
      c.stop();
    });
    EXPECT_EQ(FileText(earlier), "earlier output\n");
    EXPECT_NE(FileText(Folder() + "/done.vtk").find("4.000000 5.000000 6.000000"), std::string::npos);
    EXPECT_EQ(FileText(Folder() + "/first.vtk"), "(none)");
    const QStringList lines = Summary().split('\n');
    ASSERT_EQ(lines.size(), 3) << Summary().toStdString();
    EXPECT_EQ(lines[0], "Stopped: 1 of 3 files converted before the stop.");
    EXPECT_TRUE(lines[1].startsWith(interrupted + ": interrupted")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "1 file not started.");
    EXPECT_TRUE(View().startButton->isEnabled());
    EXPECT_FALSE(View().cancelButton->isEnabled());
  }
}

// After a normalising run the summary gives the count, the shift as the
// converter prints it (selectable, so that it can be copied), and the
// outputs' folder as a link.
TEST_F(RunReportTest, SummaryTellsTheCountTheShiftAndTheFolder) {
  MakeFile("a.xyz", "512000.25 5400000.5 1\n512003 5400001 2\n");
  MakeFile("b.xyz", "512001 5400000.75 3\n");
  View().normaliseBox->setChecked(true);
  ConvertWith({Folder() + "/a.xyz", Folder() + "/b.xyz"});
  EXPECT_EQ(Summary(), "2 files converted.\nminima subtracted: x 512000.25 y 5400000.5");
  EXPECT_TRUE(Links().contains(">" + Folder() + "</a>")) << Links().toStdString();
  EXPECT_FALSE(Links().contains("ParaView")) << "no ParaView here";

  View().summary->setFocus();
  View().summary->selectAll();
  View().summary->copy();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith("x 512000.25 y 5400000.5"));
}

TEST_F(RunReportTest, SummaryCountsTheFilesWithProblemsBesideTheirBox) {
  standIn_ = EveryFileFails("cannot be read");
  ClickStart({Choose(MakeQuotedFiles(3, 2)), InErrorBox([](ErrorBox&) {})});
  EXPECT_EQ(Summary(), "0 of 3 files converted.\n3 files with problems, listed in the box.");
  EXPECT_EQ(Links(), "");
}

// A program standing in for ParaView and the file manager: it writes the
// arguments it was given, one a line, to `log`.
void StandInProgram(const QString& path, const QString& log) {
  QFile script(path);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(("#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done >'" + log + "'\n").toUtf8());
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The links start their programs with argument lists: a name full of what
// a shell would read (blanks, `;`, `$( )`, quotes) arrives whole, and runs
// nothing.
TEST_F(RunReportTest, LinksStartTheirProgramsWithTheOutputsAsArguments) {
  const QString bin = Folder() + "/bin", data = Folder() + "/data";
  QDir().mkpath(bin);
  QDir().mkpath(data);
  StandInProgram(bin + "/paraview", Folder() + "/paraview.args");
  StandInProgram(bin + "/xdg-open", Folder() + "/xdg-open.args");
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(bin) + ":" + path);
  const QString odd = data + "/a b;$(touch pwned)'x\".xyz";
  MakeFile("data/a b;$(touch pwned)'x\".xyz");
  MakeFile("data/plain.xyz");

  ConvertWith({odd, data + "/plain.xyz"});
  ASSERT_TRUE(Links().contains("Open in ParaView")) << Links().toStdString();
  emit View().summaryLinks->linkActivated("paraview");
  emit View().summaryLinks->linkActivated("folder:0");
  qputenv("PATH", path);

  const auto lines = [](const QString& file) {
    WaitUntil([&] { return QFile::exists(file); });
    QTest::qWait(100);
    return QString::fromUtf8(FileText(file)).split('\n', Qt::SkipEmptyParts);
  };
  EXPECT_EQ(lines(Folder() + "/paraview.args"),
            (QStringList{data + "/plain.vtk", data + "/a b;$(touch pwned)'x\".vtk"}));
  EXPECT_EQ(lines(Folder() + "/xdg-open.args"), QStringList{QUrl::fromLocalFile(data).toString()});
  EXPECT_FALSE(QFile::exists(data + "/pwned"));
  EXPECT_FALSE(QFile::exists(QDir::currentPath() + "/pwned"));
}

QMimeData* Urls(const QList<QUrl>& urls) {
  auto* data = new QMimeData;  // the drop events below own it not: deleted by the caller
  data->setUrls(urls);
  return data;
}

// Files dropped from a file manager are converted as one run, as if chosen
// in the dialog, Normieren's state included; what is no local file is not
// taken.
TEST_F(RunReportTest, DroppedFilesAreConvertedAsOneRun) {
  const QStringList paths = {MakeFile("a.xyz"), MakeFile("H\xC3\xB6he b.xyz")};
  std::vector<std::string> given;
  bool normalised = false;
  standIn_ = [&](std::span<const std::string> run, bool normalise, const quarnel::FileConvertedHandler& done) {
    given.assign(run.begin(), run.end());
    normalised = normalise;
    for (auto p = static_cast<std::int32_t>(run.size()) - 1; p >= 0; --p) done(p);
    return std::vector<quarnel::ConversionProblem>{};
  };
  View().normaliseBox->setChecked(true);
  const auto drop = [&](const QList<QUrl>& urls) {
    const std::unique_ptr<QMimeData> data(Urls(urls));
    const QPoint at = List()->mapTo(Window(), QPoint(20, 20));
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window(), &enter);
    QDropEvent dropped(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window(), &dropped);
    QTest::qWait(50);
    return enter.isAccepted();
  };

  EXPECT_FALSE(drop({QUrl("https://example.org/a.xyz")}));
  EXPECT_TRUE(given.empty());
  EXPECT_TRUE(drop({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1])}));
  EXPECT_TRUE(WaitUntil([&] { return !given.empty(); }));
  EXPECT_EQ(given, (std::vector<std::string>{paths[0].toStdString(), paths[1].toStdString()}));
  EXPECT_TRUE(normalised);
}

// WCAG's contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Under a dark theme the window keeps the theme's colours (no light grey
// behind near-white text); under the default light one, the design's grey.
// Either way every text stands out from its ground by 4.5:1 at least.
TEST(Theme, TextStaysReadableInLightAndDarkThemes) {
  const QPalette saved = QApplication::palette();
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
  dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
  dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
  dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
  dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
  dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
  for (const auto& [name, palette] : {std::pair{"light", saved}, std::pair{"dark", dark}}) {
    SCOPED_TRACE(name);
    QApplication::setPalette(palette);
    MainWindow window([](auto, bool, const RunEvents&, std::atomic<bool>&) { return RunOutcome{}; });
    auto& view = static_cast<QtMainWindowView&>(window.View());
    const QColor ground = view.client->palette().color(QPalette::Window);
    EXPECT_EQ(ground == QColor(229, 229, 229), std::string(name) == "light");
    for (QWidget* text : std::initializer_list<QWidget*>{view.creditLine, view.normaliseBox, view.progressText}) {
      SCOPED_TRACE(text->objectName().toStdString());
      EXPECT_GE(Contrast(text->palette().color(QPalette::WindowText), ground), 4.5);
    }
    EXPECT_GE(Contrast(view.waitingList->palette().color(QPalette::Text),
                       view.waitingList->palette().color(QPalette::Base)),
              4.5);
  }
  QApplication::setPalette(saved);
}

}  // namespace
