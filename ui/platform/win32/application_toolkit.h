// The toolkit's side of the application object on Windows: COM for the
// system's open dialog, and the queue of the calls posted to the GUI thread.
#pragma once

#include <windows.h>
#include <objbase.h>
// The printing header makes AddForm a macro, which would rename the
// application object's own member here.
#undef AddForm

#include "application.h"
#include "call_queue.h"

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

struct TApplication::Toolkit {
  ComApartment apartment;
  CallQueue posted;
};
