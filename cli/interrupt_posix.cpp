#include "interrupt.h"

#include <csignal>

namespace quarnel::cli {
namespace {

extern "C" void OnSignal(int signal) { Interrupt::Request(signal); }

}  // namespace

void Interrupt::Install() noexcept {
  struct sigaction stop {};
  stop.sa_handler = OnSignal;
  sigemptyset(&stop.sa_mask);
  // No SA_RESTART: a read blocked on a pipe returns, so the stop is seen.
  // SA_RESETHAND: a second signal takes its default course.
  stop.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // An ignore inherited from the caller (nohup, a background job of some
    // shells) is the caller's wish: it stays.
    struct sigaction inherited {};
    if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &stop, nullptr);
  }

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int signal : {SIGPIPE, SIGXFSZ}) ::sigaction(signal, &ignore, nullptr);
}

}  // namespace quarnel::cli
