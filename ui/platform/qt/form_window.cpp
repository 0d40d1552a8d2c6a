#include "form_window.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QEvent>

#include "form.h"

FormWindow::FormWindow(const QRect& outer) : outer_(outer) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  // The frame itself is no stop of the tab order: only the controls are.
  setFocusPolicy(Qt::NoFocus);
  auto* client = new QWidget;
  client->setObjectName(QStringLiteral("client"));
  client->setAutoFillBackground(true);
  setWidget(client);  // the scroll area owns the client from here
  move(outer.topLeft());        // for a window, pos() is the frame's corner
  resize(outer.size());         // the client's size until the frame is known
}

bool FormWindow::event(QEvent* event) {
  const bool handled = QScrollArea::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ActivationChange:
      if (!frameCorrected_ && isVisible() && frameGeometry() != geometry()) {
        frameCorrected_ = true;
        const QSize frame = frameGeometry().size() - geometry().size();
        resize(outer_.size() - frame);
        move(outer_.topLeft());
      }
      break;
    default:
      break;
  }
  return handled;
}

void FormWindow::closeEvent(QCloseEvent* event) {
  if (mayClose && !mayClose()) {
    event->ignore();
    return;
  }
  QScrollArea::closeEvent(event);
}

// The form's window operations, on this window.

void TForm::Refresh() {
  // A plain repaint() of the top level skips the opaque children, so the
  // area a closed dialog covered would stay stale: mark every visible
  // widget dirty first, then paint the window once.
  for (auto* view : window_->findChildren<QAbstractItemView*>()) view->doItemsLayout();
  window_->update();
  for (auto* child : window_->findChildren<QWidget*>()) {
    if (child->isVisible()) child->update();
  }
  window_->repaint();
}

void TForm::Show() { window_->show(); }

void TForm::Close() { window_->close(); }
