// Calls handed to the GUI thread from any thread: each is posted to a
// hidden window of the GUI thread and run there by its message loop, in the
// order queued.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

#include "handles.h"

class CallQueue {
 public:
  // Call on the GUI thread, which runs the calls.
  CallQueue();
  CallQueue(const CallQueue&) = delete;
  CallQueue& operator=(const CallQueue&) = delete;

  // From any thread: has `call` run on the GUI thread, without waiting.
  void Queue(std::function<void()> call);
  // Runs what waits now, in order (on the GUI thread).
  void RunWaiting();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
  UniqueWindow window_;
};
