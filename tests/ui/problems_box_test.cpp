// The box that lists a run's problems: caption and error icon, one entry
// per line, and a size that fits the screen at any count and length, with
// OK in view and every entry reachable by scrolling.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "platform/error_box.h"
#include "window_fixture.h"

namespace {

using ProblemsBoxTest = WindowTest;

TEST_F(ProblemsBoxTest, FitsTheScreenAtAnyCountWithOkInView) {
  struct Case {
    int problems;
    int pathLength;
  };
  for (const Case c : {Case{1, 20}, Case{60, 40}, Case{500, 300}}) {
    SCOPED_TRACE(std::to_string(c.problems) + " problems");
    ConversionRun = EveryFileFails("cannot be read");
    const QString typed = QuotedNames(c.problems, c.pathLength);

    QStringList entries;
    QRect box, ok, screen;
    bool iconShown = false, overMainWindow = false;
    int verticalRange = 0, horizontalRange = 0;
    ClickStart({Choose(typed), InErrorBox([&](ErrorBox& b) {
                  entries = Entries(b);
                  box = b.frameGeometry();
                  ok = QRect(b.OkButton()->mapToGlobal(QPoint(0, 0)), b.OkButton()->size());
                  screen = b.screen()->availableGeometry();
                  for (auto* label : b.findChildren<QLabel*>()) iconShown |= !label->pixmap().isNull();
                  overMainWindow = b.parentWidget() == Window();
                  verticalRange = b.Lines()->verticalScrollBar()->maximum();
                  horizontalRange = b.Lines()->horizontalScrollBar()->maximum();
                })});

    ASSERT_EQ(entries.size(), c.problems) << "one entry per problem";
    EXPECT_TRUE(entries.back().endsWith(".xyz: cannot be read")) << entries.back().toStdString();
    EXPECT_TRUE(screen.contains(box)) << "box " << box.width() << "x" << box.height();
    EXPECT_TRUE(box.contains(ok)) << "OK in view";
    EXPECT_TRUE(iconShown);
    EXPECT_TRUE(overMainWindow);
    if (c.problems == 1) {
      EXPECT_EQ(verticalRange, 0) << "a short list needs no scrolling";
    }
    if (c.problems == 500) {
      EXPECT_GT(verticalRange, 0) << "a long list scrolls";
      EXPECT_GT(horizontalRange, 0) << "a long entry is reached by scrolling sideways";
    }
  }
}

}  // namespace
