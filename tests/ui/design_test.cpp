// The window as built from its stored design: every row of the design table
// against the widget the loader made of it.
#include <QCheckBox>
#include <QtEndian>
#include <QFile>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include "main_window_design.h"
#include "window_fixture.h"

namespace {

using DesignTest = WindowTest;

QColor ColorOf(Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QRect RectOf(const DesignRect& r) { return QRect(r.left, r.top, r.width, r.height); }

TEST_F(DesignTest, WindowHasItsCaptionPlaceSizeColourAndFont) {
  const MainWindowDesign& d = kMainWindowDesign;
  EXPECT_EQ(Window()->windowTitle(), "Quarnel conversion Tool for ParaView");
  // Offscreen there is no frame, so the outer rectangle is the client's.
  EXPECT_EQ(Window()->frameGeometry(), RectOf(d.outer));
  EXPECT_EQ(Control("client")->palette().color(QPalette::Window), QColor(229, 229, 229));
  EXPECT_EQ(Window()->font().pixelSize(), 11);
  EXPECT_TRUE(QFontInfo(Window()->font()).family() == "Liberation Sans" ||
              QFontInfo(Window()->font()).family() == "DejaVu Sans")
      << QFontInfo(Window()->font()).family().toStdString();
}

TEST_F(DesignTest, EveryControlFollowsItsRow) {
  for (const ControlDesign* row : kMainWindowDesign.Controls()) {
    SCOPED_TRACE(std::string(row->name));
    QWidget* widget = Control(Q(row->name));
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    // Labels size themselves to their text; ours fit their design size.
    EXPECT_EQ(widget->geometry(), RectOf(row->place));
    const FontDesign font = row->font.value_or(kMainWindowDesign.font);
    EXPECT_EQ(widget->font().pixelSize(), font.height);
    if (row->font) {
      EXPECT_EQ(widget->font().family(), Q(row->font->name));
    }
    if (row->colour) {
      const auto role = qobject_cast<QAbstractScrollArea*>(widget) ? QPalette::Base : QPalette::Window;
      EXPECT_EQ(widget->palette().color(role), ColorOf(*row->colour));
      const QImage drawn = widget->grab().toImage();  // a corner left empty by the content
      EXPECT_EQ(QColor(drawn.pixel(drawn.width() - 2, drawn.height() - 2)), ColorOf(*row->colour));
    }
    EXPECT_EQ(widget->toolTip(), Q(row->hint));
    if (row->tabOrder < 0) {
      EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text(), Q(row->caption));
    } else if (auto* label = qobject_cast<QLabel*>(widget); label && !row->caption.empty()) {
      EXPECT_EQ(label->text(), Q(row->caption));
    }
    // Every control has a name a screen reader can say.
    const QString spoken = row->accessibleName.empty() ? Q(row->caption) : Q(row->accessibleName);
    EXPECT_FALSE(spoken.isEmpty());
    if (!row->accessibleName.empty()) {
      EXPECT_EQ(widget->accessibleName(), spoken);
    }
  }
}

TEST_F(DesignTest, ControlsFitTheClientAreaWithoutOverlapping) {
  std::vector<QRect> taken;
  QRect extent;
  for (const ControlDesign* row : kMainWindowDesign.Controls()) {
    const QRect r = Control(Q(row->name))->geometry();
    for (const QRect& other : taken) EXPECT_FALSE(r.intersects(other)) << row->name;
    taken.push_back(r);
    extent |= r;
  }
  EXPECT_EQ(Control("client")->minimumSize(), QSize(extent.right() + 1, extent.bottom() + 1));
}

TEST_F(DesignTest, TabOrderFollowsTheDesign) {
  // The next control of the design in the focus chain, past the parts of
  // compound widgets (a list's viewport and scroll bars).
  const auto next = [&](QWidget* widget) {
    do widget = widget->nextInFocusChain();
    while (widget->parentWidget() != Control("client") || widget->focusPolicy() == Qt::NoFocus);
    return widget->objectName();
  };
  EXPECT_EQ(next(Control("startButton")), "normaliseBox");
  EXPECT_EQ(next(Control("normaliseBox")), "waitingList");
  EXPECT_EQ(next(Control("waitingList")), "cancelButton");
  // The summary's parts are stops once there is a summary.
  View().ShowSummary({.text = "1 file converted.", .folders = {"/a"}, .outputs = {"/a/b.vtk"}}, false);
  EXPECT_EQ(next(Control("cancelButton")), "summary");
  EXPECT_EQ(next(Control("summary")), "summaryLinks");
}

TEST_F(DesignTest, ButtonCheckBoxAndListStartAsDesigned) {
  auto* start = qobject_cast<QPushButton*>(Control("startButton"));
  EXPECT_FALSE(start->isDefault());
  EXPECT_FALSE(start->autoDefault());
  EXPECT_FALSE(qobject_cast<QCheckBox*>(Control("normaliseBox"))->isChecked());
  EXPECT_FALSE(View().Normalise());
  EXPECT_FALSE(Control("cancelButton")->isEnabled()) << "no run to cancel";
  EXPECT_EQ(List()->count(), 0);
  EXPECT_EQ(List()->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(List()->isSortingEnabled());
  EXPECT_EQ(QFontInfo(List()->font()).family(), "Liberation Sans");  // metric twin of Arial
}

TEST_F(DesignTest, ListRowsAreSeventeenPixelsHigh) {
  View().SetWaiting({"/a/one.xyz", "/a/two.xyz", "/a/three.xyz"});
  for (int i = 0; i < 3; ++i) {
    const QRect r = List()->visualItemRect(List()->item(i));
    EXPECT_EQ(r.top(), 17 * i);
    EXPECT_EQ(r.height(), 17);
  }
  EXPECT_EQ(RowsOnScreen(), 3) << "assigning the items draws them at once";
}

// The list has no border: with the keyboard's focus it draws one, so that
// the focus shows even on an empty list.
TEST_F(DesignTest, ListShowsWhenItHasTheFocus) {
  const auto drawn = [&] { return List()->grab().toImage(); };
  Window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  const QImage without = drawn();
  List()->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return List()->hasFocus(); }));
  const QImage with = drawn();
  EXPECT_NE(with.pixel(1, 1), without.pixel(1, 1));
  EXPECT_EQ(QColor(with.pixel(1, List()->height() / 2)), List()->palette().color(QPalette::Highlight));
}

// A path wider than the list loses its middle, so that the file's name stays
// in view; hovering an entry shows the whole path, a name that is not UTF-8
// as Latin-1 as in the dialog.
TEST_F(DesignTest, ListedPathsKeepTheirNamesInViewAndShowAllOnHover) {
  const std::string longPath = "/data/" + std::string(300, 'f') + "/hill.xyz";
  View().SetWaiting({longPath, "/a/short.xyz", "/a/H\xF6he.xyz"});
  EXPECT_EQ(List()->textElideMode(), Qt::ElideMiddle);
  const QStringList shown = {Q(longPath), "/a/short.xyz", "/a/H\u00F6he.xyz"};
  for (int i = 0; i < List()->count(); ++i) {
    SCOPED_TRACE(i);
    const QPoint centre = List()->visualItemRect(List()->item(i)).center();
    QHelpEvent hover(QEvent::ToolTip, centre, List()->viewport()->mapToGlobal(centre));
    QApplication::sendEvent(List()->viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), shown[i]);
    QToolTip::hideText();
    WaitUntil([] { return !QToolTip::isVisible(); });
  }
}

TEST_F(DesignTest, OnlyTheCheckBoxShowsAHint) {
  for (const ControlDesign* row : {&kMainWindowDesign.picture, &kMainWindowDesign.creditLine,
                                   &kMainWindowDesign.startButton, &kMainWindowDesign.normaliseBox,
                                   &kMainWindowDesign.waitingList}) {
    SCOPED_TRACE(std::string(row->name));
    QWidget* widget = Control(Q(row->name));
    const QPoint centre = widget->rect().center();
    QHelpEvent hover(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &hover);
    const bool shown = QToolTip::isVisible();
    EXPECT_EQ(shown, row->name == "normaliseBox");
    if (shown) {
      EXPECT_EQ(QToolTip::text(),
                "calculation of x and y minimum over all files and after this subtraction from all x and y values");
    }
    QToolTip::hideText();
    WaitUntil([] { return !QToolTip::isVisible(); });
  }
}

TEST_F(DesignTest, PictureIsA153By137TwentyFourBitBitmap) {
  QFile file(":/quarnel/Image1.bmp");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bmp = file.readAll();
  auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bmp.constData() + at); };
  auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bmp.constData() + at); };
  ASSERT_GE(bmp.size(), 54);
  EXPECT_EQ(bmp.left(2), "BM");
  EXPECT_EQ(u32(18), 153u);
  EXPECT_EQ(u32(22), 137u);  // positive: bottom-up rows
  EXPECT_EQ(u16(28), 24u);
  EXPECT_EQ(u32(30), 0u);    // no compression
  auto* image = qobject_cast<QLabel*>(Control("picture"));
  EXPECT_EQ(image->pixmap().size(), QSize(153, 137));
  EXPECT_FALSE(image->hasScaledContents());
}

// The window's icon is sharp at every size the desktop asks for: drawn sizes
// from 16 to 256 pixels, and the SVG beyond.
TEST_F(DesignTest, IconIsSharpAtEverySize) {
  const QIcon icon = Window()->windowIcon();
  for (int size : {16, 32, 48, 64, 256, 512}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
  }
}

TEST_F(DesignTest, SmallerWindowScrollsInsteadOfMovingControls) {
  auto* area = View().scrollArea;
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  Window()->resize(300, 200);
  EXPECT_TRUE(WaitUntil([&] { return area->verticalScrollBar()->isVisible(); }));
  EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
  EXPECT_EQ(Control("startButton")->geometry(), QRect(48, 328, 81, 33));
  EXPECT_EQ(Control("waitingList")->geometry(), QRect(184, 16, 257, 345));
}

}  // namespace
