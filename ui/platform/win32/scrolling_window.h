// A top-level window whose client area holds controls at their design
// places: made at the design's outer rectangle (in the design's pixels,
// scaled to the screen's dots per inch) as far as the screen's work area
// has room, filled with the design's colour under a light theme and with
// the system's otherwise; it holds the fonts, brushes and pictures of its
// controls, paints the controls' backgrounds and the list's entries, hands
// commands, notifications and dropped files to its owner, keeps the focus
// among its controls and shows scroll bars when it is smaller than its
// controls need.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "main_window_design.h"
#include "handles.h"
#include "list_tips.h"

class ScrollingWindow {
 public:
  explicit ScrollingWindow(const MainWindowDesign& design);
  ScrollingWindow(const ScrollingWindow&) = delete;
  ScrollingWindow& operator=(const ScrollingWindow&) = delete;

  HWND Handle() const noexcept { return window_.get(); }

  // Design pixels in the screen's pixels.
  int Scale(int pixels) const noexcept;

  // A child control of the given window class at the design rectangle of
  // `row`, in `font`, filled with `color`.
  HWND AddControl(const ControlDesign& row, const wchar_t* windowClass, DWORD style, DWORD extendedStyle,
                  std::string_view text);
  // A font of the design, kept as long as the window.
  HFONT Font(const FontDesign& design);
  void KeepPicture(UniqueBitmap picture) { pictures_.push_back(std::move(picture)); }
  // The whole text of an entry of `list` as a tip on hover.
  void AddEntryTips(HWND list) { listTips_.push_back(std::make_unique<ListTips>(list)); }
  // The hint shown when the pointer rests on `control`.
  void SetHint(HWND control, std::string_view hint);
  // The controls that take the focus, in tab order; the first has it when
  // the window opens.
  void SetFocusStops(const std::vector<HWND>& stops);
  // How far the controls reach, for the scroll bars.
  void Extend(const RECT& controlRect) noexcept;

  // Asked whenever the window is to be closed (by the window manager, the
  // user or the program); a false answer keeps it open.
  std::function<bool()> mayClose;
  // A control's command (a button's click: the control and BN_CLICKED), or
  // Escape's IDCANCEL with no control.
  std::function<void(HWND control, WORD code, WORD id)> onCommand;
  std::function<void(const NMHDR& header)> onNotify;
  // Files dropped on the window, as UTF-8 paths.
  std::function<void(std::vector<std::string> files)> onDrop;

  void Show();
  void Close();
  void Refresh();

  // For the message loop: the keys a form handles itself (Tab between its
  // controls, Return or Enter on a focused button). True when handled.
  static bool HandleKeyboard(MSG& message);
  // The control that has the focus, or had it last while another window is
  // active.
  HWND FocusWithin() const;
  // The window a box opens over: the active one of this class, else the
  // first shown on this thread (when the user is in another program), else
  // none.
  static HWND Main() noexcept;
  void Focus(HWND control);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static ScrollingWindow* Of(HWND window) noexcept;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  HBRUSH Brush(Colour colour);
  LRESULT ControlColor(HDC dc, HWND control);
  void DrawListEntry(const DRAWITEMSTRUCT& item);
  void UpdateScrollBars();
  void Scroll(int bar, WORD request);

  int dpi_ = 96;
  int designDpi_ = 96;
  Colour colour_ = 0;
  bool lightTheme_ = true;
  std::vector<UniqueFont> fonts_;
  std::vector<std::pair<Colour, UniqueBrush>> brushes_;
  std::vector<std::pair<HWND, Colour>> controlColours_;
  std::vector<UniqueBitmap> pictures_;
  std::vector<std::unique_ptr<ListTips>> listTips_;
  HFONT windowFont_ = nullptr;
  std::vector<HWND> focusStops_;
  HWND lastFocus_ = nullptr;
  HWND tooltip_ = nullptr;  // owned by the window, destroyed with it
  SIZE extent_{0, 0};
  POINT scrolled_{0, 0};
  int nextId_ = 100;  // control ids clear of IDOK and IDCANCEL
  UniqueWindow window_;  // last: destroyed before what it uses
};
