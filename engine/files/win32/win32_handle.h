// A Win32 handle owned for its scope, and the hand-over of a file handle to
// a C run-time descriptor (the int the engine's file layer works with): the
// descriptor then owns the handle and closes it.
#pragma once

#include <windows.h>

namespace quarnel::win32 {

class Handle {
 public:
  Handle() noexcept = default;
  explicit Handle(HANDLE handle) noexcept : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(other.Release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.Release();
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }

  [[nodiscard]] HANDLE get() const noexcept { return handle_; }
  [[nodiscard]] bool IsOpen() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Release() noexcept {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  void Close() noexcept {
    if (IsOpen()) ::CloseHandle(Release());
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The descriptor that takes over `handle`, in binary mode; -1 (and the
// handle closed) when there is none to be had.
int DescriptorOf(Handle handle) noexcept;

// The file handle under a descriptor, or INVALID_HANDLE_VALUE.
HANDLE HandleOf(int fd) noexcept;

}  // namespace quarnel::win32
