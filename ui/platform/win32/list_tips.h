// The whole text of a list entry as a tip while the pointer rests on it:
// the list shows a long path without its middle.
#pragma once

#include <windows.h>

#include <string>

class ListTips {
 public:
  // The tips go with the list.
  explicit ListTips(HWND list);
  ~ListTips();
  ListTips(const ListTips&) = delete;
  ListTips& operator=(const ListTips&) = delete;

 private:
  static LRESULT CALLBACK Procedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR self);
  // The entry under the pointer, or -1.
  int EntryAtCursor() const;

  HWND list_;
  HWND tip_ = nullptr;  // owned by the list's top-level window
  int entry_ = -1;      // the entry the tip is about
  std::wstring text_;   // the tip's text, kept while it is shown
};
