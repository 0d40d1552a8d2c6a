// The window while a run goes on: the run works on a thread of its own, so
// the window paints, timers fire and the list loses its bottom entry as
// each file is done; START and Normieren drop what reaches them; closing the
// window stops the run. The inputs are named pipes, which keep the real
// run at a point of the test's choosing for as long as it takes.
#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string_view>

#include "window_fixture.h"

namespace {

// A named pipe as an input: the run waits in it until the test writes to it
// and closes it.
class Pipe {
 public:
  explicit Pipe(const QString& path) : path_(QFile::encodeName(path).toStdString()) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  }
  ~Pipe() { Close(); }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  // Whether the run has opened the pipe: only then does the writing end open.
  bool Opened() {
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return fd_ >= 0;
  }
  void Write(std::string_view text) const {
    EXPECT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// Runs `steps` once, from the event loop the window runs during a run (the
// only time START is disabled).
class DuringRun : public QObject {
 public:
  DuringRun(QWidget* start, std::function<void()> steps) : start_(start), steps_(std::move(steps)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (start_->isEnabled()) return;
      timer_.stop();
      steps_();
      done_ = true;
    });
    timer_.start(10);
  }
  ~DuringRun() override { EXPECT_TRUE(done_) << "the steps never ran during a run"; }

 private:
  QWidget* start_;
  std::function<void()> steps_;
  QTimer timer_;
  bool done_ = false;
};

std::string FileText(const QString& path) {
  std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
  return file ? std::string(std::istreambuf_iterator<char>(file), {}) : "(none)";
}

class RunDuringTest : public WindowTest {
 protected:
  // Clicks START, chooses `paths` in the dialog and does `steps` during the
  // run; no other dialog may come up.
  void RunWith(const QStringList& paths, std::function<void()> steps) {
    QStringList quoted;
    for (const QString& p : paths) quoted << '"' + p + '"';
    DuringRun during(Control("startButton"), std::move(steps));
    ClickStart({Choose(quoted.join(' '))});
  }
};

// Whatever reaches START or Normieren during the run is dropped: no second
// dialog opens, neither during nor after the run, and Normieren stays
// unticked. Both look disabled until the run is over; then START has the
// focus again.
TEST_F(RunDuringTest, InputDuringTheRunIsDropped) {
  struct Case {
    const char* what;
    std::function<void(QWidget* start, QWidget* normieren)> input;
  };
  const Case cases[] = {
      {"click START", [](QWidget* s, QWidget*) { QTest::mouseClick(s, Qt::LeftButton); }},
      {"click Normieren", [](QWidget*, QWidget* n) { QTest::mouseClick(n, Qt::LeftButton); }},
      {"Return on START", [](QWidget* s, QWidget*) { QTest::keyClick(s, Qt::Key_Return); }},
      {"keypad Enter on START", [](QWidget* s, QWidget*) { QTest::keyClick(s, Qt::Key_Enter, Qt::KeypadModifier); }},
      {"Space on START and Normieren",
       [](QWidget* s, QWidget* n) {
         QTest::keyClick(s, Qt::Key_Space);
         QTest::keyClick(n, Qt::Key_Space);
       }},
  };
  QWidget* start = Control("startButton");
  QWidget* normieren = Control("normaliseBox");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Folder() + "/pipe.xyz";
    QFile::remove(path);
    Pipe pipe(path);
    start->setFocus();
    RunWith({path}, [&] {
      ASSERT_TRUE(WaitUntil([&] { return pipe.Opened(); }));
      EXPECT_FALSE(start->isEnabled());
      EXPECT_FALSE(normieren->isEnabled());
      c.input(start, normieren);
      QTest::qWait(50);
      pipe.Write("1 2 3\n");
      pipe.Close();
    });
    {
      ModalDriver noDialog({});
      QTest::qWait(100);
    }
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(normieren->isEnabled());
    EXPECT_FALSE(View().Normalise());
    EXPECT_EQ(Window()->focusWidget(), start) << "START has the focus again";
    EXPECT_NE(FileText(Folder() + "/pipe.vtk").find("POINTS 1 float\r\n1.000000 2.000000 3.000000"),
              std::string::npos);
  }
}

// Three inputs, done last first: while each is being read the window shows
// the list as it stands, and as each is done the list loses its bottom
// entry, painted while the run goes on; timers fire meanwhile.
TEST_F(RunDuringTest, WindowPaintsAndListShrinksWhileTheRunGoesOn) {
  const QStringList paths = {Folder() + "/a.xyz", Folder() + "/b.xyz", Folder() + "/c.xyz"};
  std::vector<std::unique_ptr<Pipe>> pipes;
  for (const QString& p : paths) pipes.push_back(std::make_unique<Pipe>(p));
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(5);

  RunWith(paths, [&] {
    for (int i = 2; i >= 0; --i) {
      SCOPED_TRACE(i);
      Pipe& pipe = *pipes[static_cast<std::size_t>(i)];
      ASSERT_TRUE(WaitUntil([&] { return pipe.Opened(); }));
      EXPECT_EQ(ListedItems(), paths.mid(0, i + 1));
      EXPECT_EQ(RowsOnScreen(), i + 1);
      const int ticksBefore = ticks;
      EXPECT_TRUE(WaitUntil([&] { return ticks > ticksBefore; })) << "a timer fires during the run";
      pipe.Write("1 2 3\n");
      pipe.Close();
      ASSERT_TRUE(WaitUntil([&] { return List()->count() == i; }));
      EXPECT_EQ(RowsOnScreen(), i) << "painted during the run";
    }
  });

  EXPECT_EQ(List()->count(), 0);
  for (const QString& p : paths) {
    EXPECT_NE(FileText(QString(p).replace(".xyz", ".vtk")).find("POINTS 1 float\r\n1.000000 2.000000 3.000000"),
              std::string::npos)
        << p.toStdString();
  }
}

// Closing the window while a file is being read asks first. Going on
// leaves the run alone; stopping stops it at its next line: the file done
// before stays converted, the earlier output of the interrupted file stays
// as it was, the file listed before it gets no turn, nothing more is shown,
// and the window closes (the last one closed ends the program).
TEST_F(RunDuringTest, ClosingTheWindowAsksAndStopsTheRun) {
  const QString first = MakeFile("first.xyz");
  const QString interrupted = Folder() + "/big.xyz";
  const QString done = MakeFile("done.xyz", "4 5 6\n");
  const QString earlier = MakeFile("big.vtk", "earlier output\n");
  Pipe pipe(interrupted);
  const auto answer = [](const char* button) {
    return [button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr) << "a question, not a " << modal->metaObject()->className();
      EXPECT_EQ(box->windowTitle(), "Quarnel");
      EXPECT_EQ(box->defaultButton()->text(), "Stop and close");
      for (QAbstractButton* b : box->buttons()) {
        if (b->text() == button) b->click();
      }
    };
  };

  RunWith({first, interrupted, done}, [&] {
    ASSERT_TRUE(WaitUntil([&] { return pipe.Opened(); }));
    ASSERT_TRUE(WaitUntil([&] { return List()->count() == 2; }));
    {
      ModalDriver question({answer("Go on converting")});
      EXPECT_FALSE(Window()->close());
    }
    EXPECT_TRUE(Window()->isVisible());
    for (int i = 0; i < 1000; ++i) pipe.Write("1 2 3\n");
    {
      ModalDriver question({answer("Stop and close")});
      EXPECT_FALSE(Window()->close()) << "the window waits for the run to stop";
    }
    pipe.Write("7 8 9\n");
    pipe.Close();
  });

  EXPECT_FALSE(Window()->isVisible());
  EXPECT_EQ(FileText(earlier), "earlier output\n");
  EXPECT_NE(FileText(Folder() + "/done.vtk").find("4.000000 5.000000 6.000000"), std::string::npos);
  EXPECT_EQ(FileText(Folder() + "/first.vtk"), "(none)");
  EXPECT_EQ(ListedItems(), (QStringList{first, interrupted})) << "the stopped file and those before it";
}

}  // namespace
