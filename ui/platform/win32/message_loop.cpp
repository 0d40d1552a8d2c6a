#include "message_loop.h"

#include <windows.h>

#include "scrolling_window.h"

namespace {

bool IsInput(const MSG& message) noexcept {
  return (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
         (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
}

void Handle(MSG& message) {
  // A disabled control takes no input, also what was queued for it before
  // it was disabled: dropped, not carried out afterwards.
  if (IsInput(message) && message.hwnd && !IsWindowEnabled(message.hwnd)) return;
  if (ScrollingWindow::HandleKeyboard(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace

bool RunMessages(const std::function<bool()>& done) {
  while (!done()) {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    if (got < 0) return false;
    Handle(message);
  }
  return true;
}
