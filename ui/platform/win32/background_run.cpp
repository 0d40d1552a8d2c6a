#include "background_run.h"

#include <windows.h>

#include <exception>
#include <thread>

#include "call_queue.h"
#include "message_loop.h"

struct BackgroundRun::Receiver {
  CallQueue queue;
};

BackgroundRun::BackgroundRun() : receiver_(std::make_unique<Receiver>()) {}

BackgroundRun::~BackgroundRun() = default;

void BackgroundRun::Queue(std::function<void()> call) { receiver_->queue.Queue(std::move(call)); }

namespace {
// How often a stopping worker is woken from a read it waits in.
constexpr UINT kWakeIntervalMs = 100;

// Cancels the read or open the worker waits in, if any, so that it sees the
// stop request; the engine takes a cancelled read for the end of the file.
// The worker is known by its thread id (the thread library's handle is not
// the system's).
void Wake(DWORD workerId) noexcept {
  if (workerId == 0) return;
  if (HANDLE thread = ::OpenThread(THREAD_TERMINATE, FALSE, workerId)) {
    ::CancelSynchronousIo(thread);
    ::CloseHandle(thread);
  }
}

// A thread timer for the life of the run: its messages make the loop look
// at the stop request even when nothing else happens.
class WakeTimer {
 public:
  WakeTimer() noexcept : id_(::SetTimer(nullptr, 0, kWakeIntervalMs, nullptr)) {}
  ~WakeTimer() {
    if (id_ != 0) ::KillTimer(nullptr, id_);
  }
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;

 private:
  UINT_PTR id_;
};
}  // namespace

void BackgroundRun::Execute(const std::function<void()>& work, std::atomic<bool>& stop) {
  std::exception_ptr failure;
  bool finished = false;  // set and read on the GUI thread only
  std::atomic<bool> ended{false};
  std::atomic<DWORD> workerId{0};
  {
    std::jthread worker([&] {
      workerId = ::GetCurrentThreadId();
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      ended = true;
      // Queued behind the work's own calls, so they have all run when the
      // loop ends.
      Queue([&finished] { finished = true; });
    });
    // Input is not held back here: the caller disables what must not be
    // used meanwhile, and the loop drops what reaches a disabled control.
    const WakeTimer timer;
    RunMessages([&] {
      if (stop && !ended) Wake(workerId);
      return finished;
    });
    // The loop also ends early on WM_QUIT: the run is stopped then, and the
    // worker waited for here.
    if (!ended) {
      stop = true;
      while (!ended) {
        Wake(workerId);
        ::Sleep(kWakeIntervalMs / 10);
      }
    }
  }
  // Whatever the worker queued after an early end runs now, in order.
  receiver_->queue.RunWaiting();
  if (failure) std::rethrow_exception(failure);
}
