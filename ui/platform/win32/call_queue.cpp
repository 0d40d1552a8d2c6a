/*
 * Carries calls to the thread that made the queue, through a locked deque and a message-only
 * window. Queue appends a call and posts a message; that thread's message loop then reaches
 * Procedure, which drains the deque with RunWaiting.
 */
#include "call_queue.h"

#include <stdexcept>
#include <utility>

#include "dispatch.h"

namespace {

constexpr wchar_t kClassName[] = L"QuarnelCallQueue";
constexpr UINT kRunCalls = WM_APP + 1;

}  // namespace

CallQueue::CallQueue() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &CallQueue::Procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);  // fails harmlessly when already registered
  window_.reset(CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr));
  if (!window_) throw std::runtime_error("The window system refused a window (error " + std::to_string(GetLastError()) + ")");
  SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void CallQueue::Queue(std::function<void()> call) {
  {
    const std::scoped_lock lock(mutex_);
    calls_.push_back(std::move(call));
  }
  // Posted after the push, so the message never arrives ahead of its call. One drain may take
  // several calls, and the messages left over then find the deque empty.
  PostMessageW(window_.get(), kRunCalls, 0, 0);
}

void CallQueue::RunWaiting() {
  while (true) {
    std::function<void()> call;
    {
      const std::scoped_lock lock(mutex_);
      if (calls_.empty()) return;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    // Run outside the lock: the mutex is not recursive, so a call that queues another would
    // deadlock under it.
    DispatchEvent(call);
  }
}

LRESULT CALLBACK CallQueue::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunCalls) {
    if (auto* queue = reinterpret_cast<CallQueue*>(GetWindowLongPtrW(window, GWLP_USERDATA))) queue->RunWaiting();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
