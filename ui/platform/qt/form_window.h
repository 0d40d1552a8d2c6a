// The top-level window of a form: a scroll area around the client widget
// that holds the controls at their design positions. The client never gets
// smaller than the controls' extent, so a smaller window shows scroll bars.
// The design gives the outer rectangle; Qt sizes the client area, so the size
// is corrected once the window manager has reported its frame.
#pragma once

#include <QRect>
#include <QScrollArea>

#include <functional>

class FormWindow : public QScrollArea {
 public:
  explicit FormWindow(const QRect& outer);

  QWidget* Client() const { return widget(); }

  // Asked whenever the window is to be closed (by the window manager, the
  // user or the program); a false answer keeps it open.
  std::function<bool()> mayClose;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QRect outer_;
  bool frameCorrected_ = false;
};
