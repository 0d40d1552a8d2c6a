// A piece of work that runs on a worker thread while the calling (GUI)
// thread goes on handling the window's events: painting, the window
// manager's requests, timers. Work that wants the window changed hands the
// change back with Queue; the changes run on the GUI thread in the order
// queued, all of them before Execute returns.
#pragma once

#include <functional>
#include <memory>

class TBackgroundRun {
 public:
  TBackgroundRun();
  ~TBackgroundRun();
  TBackgroundRun(const TBackgroundRun&) = delete;
  TBackgroundRun& operator=(const TBackgroundRun&) = delete;

  // Runs `work` on a new thread and returns when it has ended, rethrowing
  // what it threw. Call from the GUI thread, once.
  void Execute(const std::function<void()>& work);

  // From the worker: has `call` run on the GUI thread, without waiting.
  void Queue(std::function<void()> call);

 private:
  // Where the queued calls wait for the GUI thread.
  struct Receiver;
  std::unique_ptr<Receiver> receiver_;
};
