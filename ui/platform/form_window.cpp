#include "form_window.h"

#include <QCloseEvent>
#include <QEvent>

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
