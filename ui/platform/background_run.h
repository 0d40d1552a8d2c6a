// A piece of work that runs on a worker thread while the calling (GUI)
// thread goes on handling the window's events: painting, the window
// manager's requests, timers. Work that wants the window changed hands the
// change back with Queue; the changes run on the GUI thread in the order
// queued, all of them before Execute returns.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

class BackgroundRun {
 public:
  BackgroundRun();
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  // Runs `work` on a new thread and returns when it has ended, rethrowing
  // what it threw. Call from the GUI thread, once.
  //
  // `stop` is the work's own stop request, which it checks as it goes. Once
  // it is set, the worker is also woken from a system call it waits in (a
  // read from a pipe or FIFO whose writer is silent, the open of a FIFO that
  // has no writer yet), so that it sees the request. When the application
  // quits during the run, the request is made here before the worker is
  // waited for.
  void Execute(const std::function<void()>& work, std::atomic<bool>& stop);

  // From the worker: has `call` run on the GUI thread, without waiting.
  void Queue(std::function<void()> call);

 private:
  // Where the queued calls wait for the GUI thread.
  struct Receiver;
  std::unique_ptr<Receiver> receiver_;
};
