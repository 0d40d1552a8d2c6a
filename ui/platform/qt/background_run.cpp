#include "background_run.h"

#include <pthread.h>
#include <signal.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <exception>
#include <thread>

#include "dispatch.h"

namespace {

// The signal that wakes the worker: its handler does nothing, and it is
// installed without SA_RESTART, so a waiting system call ends with EINTR and
// the engine looks at its stop request.
constexpr int kWakeSignal = SIGUSR1;
constexpr auto kWakeInterval = std::chrono::milliseconds(100);

extern "C" void OnWake(int) {}

void InstallWakeHandler() {
  static const bool installed = [] {
    struct sigaction wake {};
    wake.sa_handler = OnWake;
    sigemptyset(&wake.sa_mask);
    wake.sa_flags = 0;
    return ::sigaction(kWakeSignal, &wake, nullptr) == 0;
  }();
  (void)installed;
}

}  // namespace

// The queued calls are Qt's queued invocations on an object of the GUI
// thread.
struct BackgroundRun::Receiver : QObject {};

BackgroundRun::BackgroundRun() : receiver_(std::make_unique<Receiver>()) {}

BackgroundRun::~BackgroundRun() = default;

void BackgroundRun::Queue(std::function<void()> call) {
  // Run from inside Qt's event delivery: what the call throws is shown, not
  // let through Qt's frames.
  QMetaObject::invokeMethod(
      receiver_.get(), [call = std::move(call)] { DispatchEvent(call); }, Qt::QueuedConnection);
}

void BackgroundRun::Execute(const std::function<void()>& work, std::atomic<bool>& stop) {
  InstallWakeHandler();
  QEventLoop loop;
  std::exception_ptr failure;
  std::atomic<bool> ended{false};
  {
    std::jthread worker([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      ended = true;
      // Queued behind the work's own calls, so they have all run when the
      // loop ends.
      Queue([&loop] { loop.quit(); });
    });
    // Once a stop is asked for, the worker is woken again and again until
    // it ends: a wake that comes just before it starts to wait is lost.
    const auto wakeIfStopping = [&] {
      if (stop && !ended) ::pthread_kill(worker.native_handle(), kWakeSignal);
    };
    QTimer waker;
    QObject::connect(&waker, &QTimer::timeout, wakeIfStopping);
    waker.start(kWakeInterval);
    // Input is not held back here: the caller disables what must not be
    // used meanwhile, and what reaches a disabled control is dropped.
    loop.exec();
    // The loop also ends early when the application is told to quit: the
    // run is stopped then, and the worker waited for here.
    if (!ended) {
      stop = true;
      while (!ended) {
        wakeIfStopping();
        std::this_thread::sleep_for(kWakeInterval / 10);
      }
    }
  }
  // Whatever the worker queued after an early end runs now, in order.
  QCoreApplication::sendPostedEvents(receiver_.get(), QEvent::MetaCall);
  if (failure) std::rethrow_exception(failure);
}
