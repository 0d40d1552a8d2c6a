// The top-level window of a form: a scroll area around the client widget
// that holds the controls at their design positions. The client never gets
// smaller than the controls' extent, so a smaller window shows scroll bars.
// The design gives the outer rectangle; Qt sizes the client area, so the size
// is corrected once the window manager has reported its frame.
#pragma once

#include <QRect>
#include <QScrollArea>

class FormWindow : public QScrollArea {
 public:
  explicit FormWindow(const QRect& outer);

  QWidget* Client() const { return widget(); }

 protected:
  bool event(QEvent* event) override;

 private:
  QRect outer_;
  bool frameCorrected_ = false;
};
