// The box that lists a run's problems: caption and error icon, one entry
// per line, and a size that fits the screen at any count and length, with
// OK in view and every entry reachable by scrolling.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "platform/qt/error_box.h"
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
    standIn_ = EveryFileFails("cannot be read");
    const QString typed = MakeQuotedFiles(c.problems, c.pathLength);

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

// Ctrl+C, wherever the focus is in the box, and the Copy button put every
// line on the clipboard, not only the current one; the box stays open.
TEST_F(ProblemsBoxTest, CopiesAllItsLines) {
  struct Case {
    const char* how;
    std::function<void(ErrorBox&)> copy;
  };
  const Case cases[] = {
      {"Ctrl+C on OK", [](ErrorBox& b) { QTest::keyClick(b.OkButton(), Qt::Key_C, Qt::ControlModifier); }},
      {"Ctrl+C in the list",
       [](ErrorBox& b) {
         b.Lines()->setCurrentRow(1);
         QTest::keyClick(b.Lines(), Qt::Key_C, Qt::ControlModifier);
       }},
      {"Copy button", [](ErrorBox& b) { QTest::mouseClick(b.CopyButton(), Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QGuiApplication::clipboard()->clear();
    standIn_ = EveryFileFails("cannot be read");
    QStringList entries;
    QString copied;
    bool stillOpen = false;
    ClickStart({Choose(MakeQuotedFiles(3, 4)), InErrorBox([&](ErrorBox& b) {
                  entries = Entries(b);
                  c.copy(b);
                  copied = QGuiApplication::clipboard()->text();
                  stillOpen = b.isVisible();
                })});
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(copied, entries.join('\n'));
    EXPECT_TRUE(stillOpen);
  }
}

// A name that is not UTF-8 reads as Latin-1, as the dialog lists it, not
// as replacement characters; UTF-8 names on other lines stay UTF-8.
TEST_F(ProblemsBoxTest, NamesReadAsTheDialogShowsThem) {
  standIn_ = [](std::span<const std::string>, bool, const quarnel::FileConvertedHandler&) {
    return std::vector<quarnel::ConversionProblem>{{0, "/m/H\xF6he.xyz", "cannot be read"},
                                                   {1, "/m/Gr\xC3\xB6\xC3\x9F" "e.xyz", "cannot be read"}};
  };
  QString caption, text;
  ClickStart({Choose(MakeQuotedFiles(2, 1)), ReadMessageBox(&caption, &text)});
  EXPECT_EQ(text, QString::fromUtf8("/m/H\u00F6he.xyz: cannot be read\n/m/Gr\u00F6\u00DFe.xyz: cannot be read"));
}

}  // namespace
