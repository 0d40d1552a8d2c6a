// Stopping a run from outside: SIGINT, SIGTERM and SIGHUP ask the run to
// stop at the next line, so that the output being written is dropped and
// every finished one stays; a signal the caller had the process ignore
// (nohup) stays ignored. A second such signal ends the process at once:
// its unfinished files are nameless and vanish with it, except where the
// file system makes no nameless files and a hidden ".quarnel-..." stand-in
// of the output being written is left. SIGPIPE and
// SIGXFSZ are ignored, so that a closed pipe or a file-size limit shows as
// a failed write, reported for its file, instead of killing the run.
//
// On Windows the console's Ctrl+C and Ctrl+Break count as SIGINT, its
// closing, the user's logoff and the system's shutdown as SIGHUP; a second
// one ends the process at once, and an unfinished output, a stand-in marked
// for deletion, vanishes with it.
#pragma once

#include <atomic>

namespace quarnel::cli {

class Interrupt {
 public:
  // Installs the handlers; there is one Interrupt per process.
  static void Install() noexcept;
  // Set once one of the signals came; what the run watches.
  static const std::atomic<bool>& Requested() noexcept;
  // The signal that came, or 0.
  static int Signal() noexcept;
  // What the handlers do: records the signal and asks the run to stop.
  static void Request(int signal) noexcept;
};

}  // namespace quarnel::cli
