#include "application.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>

#include "call_queue.h"
#include "message_box.h"
#include "message_loop.h"
#include "scrolling_window.h"
#include "text.h"

namespace {

// COM on this thread, for the system's open dialog: a single-threaded
// apartment, as the shell's dialogs want.
class ComApartment {
 public:
  ComApartment() noexcept
      : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComApartment() {
    if (initialized_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialized_;
};

}  // namespace

struct Application::Toolkit {
  ComApartment apartment;
  CallQueue posted;
};

Application::Application() {
  // The controls of the common controls library (version 6, by the
  // program's manifest): buttons, check boxes, lists, tooltips, progress
  // bars, links.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS | ICC_LINK_CLASS};
  InitCommonControlsEx(&controls);
  toolkit_ = std::make_unique<Toolkit>();
}

Application::~Application() = default;

void Application::Run() { RunMessages([] { return false; }); }

void Application::Post(std::function<void()> call) { toolkit_->posted.Queue(std::move(call)); }

void PrintAnswer(const std::string& text) {
  // Redirected to a file or a pipe: the bytes as they are.
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE && ::GetFileType(out) != FILE_TYPE_UNKNOWN) {
    DWORD written = 0;
    ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  const std::wstring wide = Wide(text);
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
      ::CloseHandle(console);
      ::FreeConsole();
      return;
    }
    ::FreeConsole();
  }
  ::MessageBoxW(nullptr, wide.c_str(), Wide(kApplicationTitle).c_str(), MB_OK | MB_ICONINFORMATION);
}

void ShowMessageBox(const std::string& message, BoxKind kind) {
  // Over the main window, so that it takes no input while the box is up,
  // even when the user is in another program as the run ends.
  ShowLinesBox(ScrollingWindow::Main(), Wide(kApplicationTitle), WideMessage(message),
               kind == BoxKind::Warning ? BoxIcon::Warning : BoxIcon::Error);
}
