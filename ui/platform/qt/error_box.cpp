#include "error_box.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The share of the screen's free area the list may take at most, so that the
// box with its frame, icon and button always fits.
constexpr int kMaxWidthPercent = 70;
constexpr int kMaxHeightPercent = 55;

// A list that asks for the size of its lines, within the given bounds.
class LineList : public QListWidget {
 public:
  LineList(QWidget* parent, QSize limit) : QListWidget(parent), limit_(limit) {}

  // Ctrl+C is the box's: it copies every line, not only the current one.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      event->ignore();
      return;
    }
    QListWidget::keyPressEvent(event);
  }

  QSize sizeHint() const override {
    const int frame = 2 * frameWidth();
    const int width = sizeHintForColumn(0);
    const int rows = count() > 0 ? count() * sizeHintForRow(0) : fontMetrics().height();
    QSize wanted(width + frame + 4, rows + frame);
    const bool tooWide = wanted.width() > limit_.width(), tooHigh = wanted.height() > limit_.height();
    if (tooHigh) wanted.rwidth() += verticalScrollBar()->sizeHint().width();
    if (tooWide) wanted.rheight() += horizontalScrollBar()->sizeHint().height();
    return wanted.boundedTo(limit_).expandedTo(QSize(120, 0));
  }

 private:
  QSize limit_;
};

QSize ListLimit(const QWidget* parent) {
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
  return {free.width() * kMaxWidthPercent / 100, free.height() * kMaxHeightPercent / 100};
}

}  // namespace

ErrorBox::ErrorBox(QWidget* parent, const QString& caption, const QString& message, Icon kind)
    : QDialog(parent), kind_(kind) {
  setWindowTitle(caption);
  setSizeGripEnabled(true);

  auto* icon = new QLabel(this);
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  const auto standard = kind == Icon::Warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxCritical;
  icon->setPixmap(style()->standardIcon(standard, nullptr, this).pixmap(iconSize));
  icon->setAlignment(Qt::AlignTop);
  // An error box and a warning box must not sound alike.
  icon->setObjectName(QStringLiteral("icon"));
  icon->setAccessibleName(kind == Icon::Warning ? QStringLiteral("Warning") : QStringLiteral("Error"));
  setAccessibleDescription(kind == Icon::Warning ? QStringLiteral("Warnings of the run")
                                                 : QStringLiteral("Problems of the run"));

  auto* lines = new LineList(this, ListLimit(parent));
  lines_ = lines;
  lines_->setFrameShape(QFrame::NoFrame);
  lines_->setWordWrap(false);
  lines_->setTextElideMode(Qt::ElideNone);
  lines_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  lines_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QPalette palette = lines_->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  lines_->setPalette(palette);
  lines_->setAccessibleName(kind == Icon::Warning ? QStringLiteral("Warnings") : QStringLiteral("Problems"));
  if (!message.isEmpty()) lines_->addItems(message.split(QLatin1Char('\n')));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->setCenterButtons(true);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setDefault(true);
  ok_->setFocus();
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  copy_ = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
  copy_->setAutoDefault(false);
  connect(copy_, &QPushButton::clicked, this, &ErrorBox::CopyAll);

  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(lines_, 1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(row, 1);
  column->addWidget(buttons);
}

bool ErrorBox::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
      if (isVisible()) KeepOnScreen();
      break;
    default:
      break;
  }
  return handled;
}

void ErrorBox::CopyAll() const {
  QStringList all;
  for (int i = 0; i < lines_->count(); ++i) all << lines_->item(i)->text();
  QGuiApplication::clipboard()->setText(all.join(QLatin1Char('\n')));
}

void ErrorBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopyAll();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Qt places the box over its window by the client area before the window
// manager has reported the frame, so the frame can stick out at an edge of
// the screen: once it is known, move the whole frame inside.
void ErrorBox::KeepOnScreen() {
  if (!screen()) return;
  const QRect free = screen()->availableGeometry();
  const QRect frame = frameGeometry();
  if (free.contains(frame) || frame.width() > free.width() || frame.height() > free.height()) return;
  QPoint shift;
  if (frame.left() < free.left()) shift.rx() = free.left() - frame.left();
  if (frame.right() > free.right()) shift.rx() = free.right() - frame.right();
  if (frame.top() < free.top()) shift.ry() = free.top() - frame.top();
  if (frame.bottom() > free.bottom()) shift.ry() = free.bottom() - frame.bottom();
  move(pos() + shift);  // a window's pos() is its frame's corner
}
