#include "background_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include <exception>
#include <thread>

// The queued calls are Qt's queued invocations on an object of the GUI
// thread.
struct TBackgroundRun::Receiver : QObject {};

TBackgroundRun::TBackgroundRun() : receiver_(std::make_unique<Receiver>()) {}

TBackgroundRun::~TBackgroundRun() = default;

void TBackgroundRun::Queue(std::function<void()> call) {
  QMetaObject::invokeMethod(receiver_.get(), std::move(call), Qt::QueuedConnection);
}

void TBackgroundRun::Execute(const std::function<void()>& work) {
  QEventLoop loop;
  std::exception_ptr failure;
  {
    std::jthread worker([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      // Queued behind the work's own calls, so they have all run when the
      // loop ends.
      Queue([&loop] { loop.quit(); });
    });
    // Input is not held back here: the caller disables what must not be
    // used meanwhile, and what reaches a disabled control is dropped.
    loop.exec();
    // The loop can also end early, when the application is told to quit;
    // the worker is then waited for here.
  }
  // Whatever the worker queued after an early end runs now, in order.
  QCoreApplication::sendPostedEvents(receiver_.get(), QEvent::MetaCall);
  if (failure) std::rethrow_exception(failure);
}
