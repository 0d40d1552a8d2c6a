// Runs an event handler of the window's code from inside the toolkit's
// event delivery. No exception may unwind through the toolkit's frames (Qt's
// or the system's window procedures), so whatever escapes the handler is
// shown by the application object here, and the event loop goes on.
#pragma once

#include <exception>

#include "application.h"
#include "exception.h"

template <class Handler>
void DispatchEvent(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const Exception& e) {
    Application->ShowException(e);
  } catch (const std::exception& e) {
    Application->ShowException(Exception(e.what()));
  } catch (...) {
    Application->ShowException(Exception(""));
  }
}
