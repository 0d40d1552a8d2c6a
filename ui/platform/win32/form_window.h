// The top-level window of a form: made at the design's outer rectangle (in
// the design's pixels, scaled to the screen's dots per inch), filled with
// the design's colour; it holds the fonts, brushes and pictures of its
// controls, paints the controls' backgrounds and the list's entries, hands
// button clicks to their handles, keeps the focus among its controls and
// shows scroll bars when it is smaller than its controls need.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "design.h"
#include "handles.h"
#include "list_tips.h"

class FormWindow {
 public:
  explicit FormWindow(const FormDesign& design);
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  HWND Handle() const noexcept { return window_.get(); }

  // Design pixels in the screen's pixels.
  int Scale(int pixels) const noexcept;

  // A child control of the given window class at the design rectangle of
  // `row`, in `font`, filled with `color`.
  HWND AddControl(const ControlDesign& row, const wchar_t* windowClass, DWORD style, DWORD extendedStyle,
                  std::string_view text, HFONT font, TColor color);
  // A font of the design, kept as long as the window.
  HFONT Font(const FontDesign& design);
  HFONT WindowFont() const noexcept { return windowFont_; }
  TColor Color() const noexcept { return color_; }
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

  void Show();
  void Close();
  void Refresh();

  // For the message loop: the keys a form handles itself (Tab between its
  // controls, Return or Enter on a focused button). True when handled.
  static bool HandleKeyboard(MSG& message);
  // The control of `control`'s form that has the focus, or had it last
  // while another window is active.
  static HWND FocusWithin(HWND control);
  // The form a box opens over: the active one, else the first form window
  // shown on this thread (when the user is in another program), else none.
  static HWND Main() noexcept;
  static void Focus(HWND control);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static FormWindow* Of(HWND window) noexcept;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  HBRUSH Brush(TColor color);
  LRESULT ControlColor(HDC dc, HWND control);
  void DrawListEntry(const DRAWITEMSTRUCT& item);
  void UpdateScrollBars();
  void Scroll(int bar, WORD request);

  int dpi_ = 96;
  int designDpi_ = 96;
  TColor color_ = 0;
  std::vector<UniqueFont> fonts_;
  std::vector<std::pair<TColor, UniqueBrush>> brushes_;
  std::vector<std::pair<HWND, TColor>> controlColors_;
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
