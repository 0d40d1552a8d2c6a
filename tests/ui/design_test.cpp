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

#include "Unit1_design.h"
#include "window_fixture.h"

namespace {

using DesignTest = WindowTest;

QColor ColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

const char* QtClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Image:
    case ControlKind::Label: return "QLabel";
    case ControlKind::Button: return "QPushButton";
    case ControlKind::CheckBox: return "QCheckBox";
    case ControlKind::ListBox: return "QListWidget";
    case ControlKind::OpenDialog: return nullptr;
  }
  return nullptr;
}

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

TEST_F(DesignTest, WindowHasItsCaptionPlaceSizeColourAndFont) {
  const FormDesign& d = TForm1Design;
  EXPECT_EQ(Window()->windowTitle(), "Quarnel conversion Tool for ParaView");
  // Offscreen there is no frame, so the outer rectangle is the client's.
  EXPECT_EQ(Window()->frameGeometry(), QRect(92, 91, 466, 414));
  EXPECT_EQ(Window()->frameGeometry(), QRect(d.left, d.top, d.width, d.height));
  EXPECT_EQ(Control("client")->palette().color(QPalette::Window), QColor(229, 229, 229));
  EXPECT_EQ(Window()->font().pixelSize(), 11);
  EXPECT_TRUE(QFontInfo(Window()->font()).family() == "Liberation Sans" ||
              QFontInfo(Window()->font()).family() == "DejaVu Sans")
      << QFontInfo(Window()->font()).family().toStdString();
  EXPECT_FALSE(Window()->windowIcon().isNull());
}

TEST_F(DesignTest, EveryControlFollowsItsRow) {
  for (const ControlDesign& row : TForm1Design.controls) {
    SCOPED_TRACE(std::string(row.name));
    QWidget* widget = Control(Q(row.name));
    if (row.kind == ControlKind::OpenDialog) {
      EXPECT_EQ(widget, nullptr) << "the dialog is not on the window";
      EXPECT_EQ(form_->OpenDialog1->FileName, row.caption);
      EXPECT_EQ(form_->OpenDialog1->Filter, row.filter);
      EXPECT_EQ(form_->OpenDialog1->Options, row.options);
      continue;
    }
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->inherits(QtClassOf(row.kind))) << widget->metaObject()->className();
    EXPECT_TRUE(widget->isVisible());
    // Labels size themselves to their text; ours fit their design size.
    EXPECT_EQ(widget->geometry(), QRect(row.left, row.top, row.width, row.height));
    const FontDesign font = row.font.value_or(TForm1Design.font);
    EXPECT_EQ(widget->font().pixelSize(), font.height);
    if (row.font) {
      EXPECT_EQ(widget->font().family(), Q(row.font->name));
    }
    const auto role = row.kind == ControlKind::ListBox ? QPalette::Base : QPalette::Window;
    EXPECT_EQ(widget->palette().color(role), ColorOf(row.color.value_or(TForm1Design.color)));
    if (row.color) {
      const QImage drawn = widget->grab().toImage();  // a corner left empty by the content
      EXPECT_EQ(QColor(drawn.pixel(drawn.width() - 2, drawn.height() - 2)), ColorOf(*row.color));
    }
    EXPECT_EQ(widget->toolTip(), Q(row.hint));
    EXPECT_EQ(widget->focusPolicy(), row.tabOrder >= 0 ? Qt::StrongFocus : Qt::NoFocus);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text(), Q(row.caption));
    } else if (auto* label = qobject_cast<QLabel*>(widget); label && row.kind == ControlKind::Label) {
      EXPECT_EQ(label->text(), Q(row.caption));
    }
  }
}

TEST_F(DesignTest, ControlsFitTheClientAreaWithoutOverlapping) {
  std::vector<QRect> taken;
  QRect extent;
  for (const ControlDesign& row : TForm1Design.controls) {
    if (row.kind == ControlKind::OpenDialog) continue;
    const QRect r = Control(Q(row.name))->geometry();
    for (const QRect& other : taken) EXPECT_FALSE(r.intersects(other)) << row.name;
    taken.push_back(r);
    extent |= r;
  }
  EXPECT_EQ(extent.bottom() + 1, 361);
  EXPECT_EQ(Control("client")->minimumSize(), QSize(extent.right() + 1, extent.bottom() + 1));
}

TEST_F(DesignTest, TabOrderRunsStartNormierenList) {
  QWidget* start = Control("START");
  EXPECT_EQ(start->nextInFocusChain(), Control("Normieren"));
  EXPECT_EQ(Control("Normieren")->nextInFocusChain(), Control("ListBox1"));
}

TEST_F(DesignTest, ButtonCheckBoxAndListStartAsDesigned) {
  auto* start = qobject_cast<QPushButton*>(Control("START"));
  EXPECT_FALSE(start->isDefault());
  EXPECT_FALSE(start->autoDefault());
  EXPECT_FALSE(qobject_cast<QCheckBox*>(Control("Normieren"))->isChecked());
  EXPECT_FALSE(form_->Normieren->Checked());
  EXPECT_EQ(List()->count(), 0);
  EXPECT_EQ(List()->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(List()->isSortingEnabled());
  EXPECT_EQ(QFontInfo(List()->font()).family(), "Liberation Sans");  // metric twin of Arial
}

TEST_F(DesignTest, ListRowsAreSeventeenPixelsHigh) {
  form_->ListBox1->Items = {"/a/one.xyz", "/a/two.xyz", "/a/three.xyz"};
  for (int i = 0; i < 3; ++i) {
    const QRect r = List()->visualItemRect(List()->item(i));
    EXPECT_EQ(r.top(), 17 * i);
    EXPECT_EQ(r.height(), 17);
  }
  EXPECT_EQ(RowsOnScreen(), 3) << "assigning the items draws them at once";
}

// A path wider than the list loses its middle, so that the file's name stays
// in view; hovering an entry shows the whole path, a name that is not UTF-8
// as Latin-1 as in the dialog.
TEST_F(DesignTest, ListedPathsKeepTheirNamesInViewAndShowAllOnHover) {
  const std::string longPath = "/data/" + std::string(300, 'f') + "/hill.xyz";
  form_->ListBox1->Items = {longPath, "/a/short.xyz", "/a/H\xF6he.xyz"};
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
  for (const ControlDesign& row : TForm1Design.controls) {
    if (row.kind == ControlKind::OpenDialog) continue;
    SCOPED_TRACE(std::string(row.name));
    QWidget* widget = Control(Q(row.name));
    const QPoint centre = widget->rect().center();
    QHelpEvent hover(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &hover);
    const bool shown = QToolTip::isVisible();
    EXPECT_EQ(shown, row.name == "Normieren");
    if (shown) {
      EXPECT_EQ(QToolTip::text(),
                "calculation of x and y minimum over all files and after this subtraction from all x ynd y values");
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
  auto* image = qobject_cast<QLabel*>(Control("Image1"));
  EXPECT_EQ(image->pixmap().size(), QSize(153, 137));
  EXPECT_FALSE(image->hasScaledContents());
}

TEST_F(DesignTest, IconIs32By32InSixteenColours) {
  const QImage icon(":/quarnel/quarnel.png");
  EXPECT_EQ(icon.size(), QSize(32, 32));
  EXPECT_LE(icon.colorCount(), 16);
  EXPECT_GT(icon.colorCount(), 0);
}

TEST_F(DesignTest, SmallerWindowScrollsInsteadOfMovingControls) {
  auto* area = qobject_cast<QScrollArea*>(Window());
  ASSERT_NE(area, nullptr);
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  Window()->resize(300, 200);
  EXPECT_TRUE(WaitUntil([&] { return area->verticalScrollBar()->isVisible(); }));
  EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
  EXPECT_EQ(Control("START")->geometry(), QRect(48, 328, 81, 33));
  EXPECT_EQ(Control("ListBox1")->geometry(), QRect(184, 16, 257, 345));
}

}  // namespace
