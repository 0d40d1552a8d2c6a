// Runs an event handler of the window's code from inside the toolkit's
// event delivery. No exception may unwind through the toolkit's frames (Qt's
// or the system's window procedures), so whatever escapes the handler is
// shown in the error box here, and the event loop goes on.
#pragma once

#include <exception>

#include "application.h"

template <class Handler>
void DispatchEvent(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), BoxKind::Error);
  } catch (...) {
    ShowMessageBox("", BoxKind::Error);
  }
}
