#include <windows.h>

#include "interrupt.h"

namespace quarnel::cli {
namespace {

// The numbers the exit code is made of, as on POSIX systems (128 + n).
constexpr int kInterrupt = 2;  // SIGINT
constexpr int kHangup = 1;     // SIGHUP

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) noexcept {
  // A second event takes the default course: the process ends.
  if (Interrupt::Requested().load(std::memory_order_relaxed)) return FALSE;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      Interrupt::Request(kInterrupt);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends once this returns: the run is given the few
      // seconds the system allows to stop at its next line and end first.
      Interrupt::Request(kHangup);
      ::Sleep(4000);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void Interrupt::Install() noexcept {
  // Whether the caller had Ctrl+C ignored (start /b, a console-less start)
  // is kept by the system: the handler then sees no Ctrl+C.
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace quarnel::cli
