#include "background_run.h"

#include <exception>
#include <thread>

#include "call_queue.h"
#include "message_loop.h"

struct TBackgroundRun::Receiver {
  CallQueue queue;
};

TBackgroundRun::TBackgroundRun() : receiver_(std::make_unique<Receiver>()) {}

TBackgroundRun::~TBackgroundRun() = default;

void TBackgroundRun::Queue(std::function<void()> call) { receiver_->queue.Queue(std::move(call)); }

void TBackgroundRun::Execute(const std::function<void()>& work) {
  std::exception_ptr failure;
  bool finished = false;  // set and read on the GUI thread only
  {
    std::jthread worker([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      // Queued behind the work's own calls, so they have all run when the
      // loop ends.
      Queue([&finished] { finished = true; });
    });
    // Input is not held back here: the caller disables what must not be
    // used meanwhile, and the loop drops what reaches a disabled control.
    RunMessages([&finished] { return finished; });
    // The loop also ends early on WM_QUIT; the worker is then waited for
    // here.
  }
  // Whatever the worker queued after an early end runs now, in order.
  receiver_->queue.RunWaiting();
  if (failure) std::rethrow_exception(failure);
}
