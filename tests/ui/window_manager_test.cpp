// The window on a real X server with a window manager, where frames,
// placement and the screen's size are real: the main window's outer
// rectangle, the problems box on a 1024 x 768 screen, and the program itself
// starting on a display that answers. Run by under_window_manager.sh.
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include "platform/qt/error_box.h"
#include "window_fixture.h"

namespace {

class WindowManagerTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need an X server: run them through "
                                                          "under_window_manager.sh";
    WindowTest::SetUp();
  }
};

// The window manager has put its frame around the window (while it reparents
// a window, Qt can briefly report a frame that does not hold the window).
bool Framed(const QWidget* window) {
  return window->frameGeometry() != window->geometry() && window->frameGeometry().contains(window->geometry());
}

TEST_F(WindowManagerTest, MainWindowsOuterRectangleIsTheDesigns) {
  ASSERT_TRUE(WaitUntil([this] { return Framed(Window()); })) << "the window manager framed the window";
  EXPECT_TRUE(WaitUntil([this] { return Window()->frameGeometry() == QRect(92, 91, 466, 522); }))
      << Window()->frameGeometry().x() << "," << Window()->frameGeometry().y() << " "
      << Window()->frameGeometry().width() << "x" << Window()->frameGeometry().height();
}

TEST_F(WindowManagerTest, ProblemsBoxFitsTheScreenAndOpensOverTheMainWindow) {
  standIn_ = EveryFileFails("cannot be read");
  QRect box, ok, screen, main;
  bool transient = false;
  ClickStart({Choose(MakeQuotedFiles(120, 200)), InErrorBox([&](ErrorBox& b) {
                EXPECT_TRUE(WaitUntil([&] { return Framed(&b); }));
                // The window manager may still move the box once it is framed.
                WaitUntil([&] { return b.screen()->availableGeometry().contains(b.frameGeometry()); }, 2000);
                box = b.frameGeometry();
                ok = QRect(b.OkButton()->mapToGlobal(QPoint(0, 0)), b.OkButton()->size());
                screen = b.screen()->geometry();
                main = Window()->frameGeometry();
                transient = b.windowHandle()->transientParent() == Window()->windowHandle();
              })});
  EXPECT_EQ(screen, QRect(0, 0, 1024, 768));
  EXPECT_TRUE(screen.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
  const auto shown = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  EXPECT_TRUE(box.contains(ok)) << "box " << shown(box) << ", OK " << shown(ok);
  EXPECT_TRUE(box.intersects(main)) << "box " << shown(box) << ", main window " << shown(main);
  EXPECT_TRUE(transient);
}

// The display check lets the program start where a display answers, also
// when the session asks for Wayland and only X11 is there.
TEST(WindowManager, ProgramStartsOnADisplayThatAnswers) {
  const std::vector<std::pair<const char*, const char*>> settings[] = {
      {},
      {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-55"}},
  };
  for (const auto& setting : settings) {
    QTemporaryDir config, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    for (const auto& [name, value] : setting) env.insert(name, value);
    SCOPED_TRACE(setting.empty() ? "DISPLAY only" : "session asks for Wayland");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QUARNEL_EXECUTABLE, QStringList{});
    ASSERT_TRUE(program.waitForStarted());
    EXPECT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished();
  }
}

}  // namespace
