/*
 * Builds a modal box from a window class of its own and runs a message loop until it is closed.
 * The Box constructor makes the window and its controls, then Place measures the text and sets the
 * outer size, which brings WM_SIZE and with it Layout. Run disables the owner and takes messages;
 * on OK, Escape or close, Procedure does not destroy the window but sets closed_, which ends the
 * loop. Where the window cannot be made, window_ stays empty and Run falls back on the system's
 * message box.
 */
#include "message_box.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "accessible_name.h"
#include "handles.h"

namespace {

constexpr wchar_t kClassName[] = L"QuarnelMessageBox";
constexpr int kCopyId = 100;
// The share of the work area the text may take at most, so that the box
// with its frame, icon and buttons always fits.
constexpr int kMaxWidthPercent = 70;
constexpr int kMaxHeightPercent = 55;
constexpr int kMargin = 11, kGap = 7, kButtonWidth = 75, kButtonHeight = 23;

// The clipboard, open for the life of this object.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) noexcept : open_(OpenClipboard(owner) != FALSE) {}
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  explicit operator bool() const noexcept { return open_; }

 private:
  bool open_;
};

struct GlobalDeleter {
  void operator()(void* memory) const noexcept { GlobalFree(memory); }
};

void CopyText(HWND owner, const std::wstring& text) {
  // Clipboard text needs its closing null: four characters take (4 + 1) * 2 = 10 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  // Clipboard memory has to be movable, hence the lock around the copying. Until the clipboard
  // takes the block, the unique_ptr frees it on each way out.
  std::unique_ptr<void, GlobalDeleter> memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
  if (!memory) return;
  if (void* target = GlobalLock(memory.get())) {
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory.get());
  } else {
    return;
  }
  // Opened once the text is ready, so that a failed allocation leaves the old contents alone.
  // Declared after the memory, so the clipboard is closed before a refused block is freed.
  const OpenClipboardScope clipboard(owner);
  if (!clipboard || !EmptyClipboard()) return;
  // The clipboard owns the memory once it has taken it.
  if (SetClipboardData(CF_UNICODETEXT, memory.get())) (void)memory.release();
}

class Box {
 public:
  Box(HWND owner, const std::wstring& caption, const std::wstring& text, BoxIcon icon)
      : owner_(owner), caption_(caption), text_(text), kind_(icon) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font_.reset(CreateFontIndirectW(&metrics.lfMessageFont));
    Register();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The pointer to this box travels as the creation parameter, which Procedure stores at
    // WM_NCCREATE. The size stays 0 until Place knows the text.
    window_.reset(CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName, caption.c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0, 0, 0, owner, nullptr,
                                  instance, this));
    if (!window_) return;
    icon_ = Child(WC_STATICW, L"", SS_ICON, 0);
    SendMessageW(icon_, STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon == BoxIcon::Warning ? IDI_WARNING : IDI_ERROR)), 0);
    // An error box and a warning box must not sound alike.
    SetAccessibleName(icon_, icon == BoxIcon::Warning ? L"Warning" : L"Error");
    // Automatic horizontal scrolling keeps the field from wrapping, so each line of the message
    // stays one line, as TextSize measures it.
    lines_ = Child(WC_EDITW, text.c_str(),
                   ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP,
                   0);
    ok_ = Child(WC_BUTTONW, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK);
    copy_ = Child(WC_BUTTONW, L"Copy", BS_PUSHBUTTON | WS_TABSTOP, kCopyId);
    Place();
  }

  void Run() {
    if (!window_) {
      // Without a box of its own, the system's tells the message all the same.
      MessageBoxW(owner_, text_.c_str(), caption_.c_str(),
                  MB_OK | (kind_ == BoxIcon::Warning ? MB_ICONWARNING : MB_ICONERROR));
      return;
    }
    // An owner that was disabled before the box came must stay so afterwards.
    const bool ownerWasEnabled = owner_ && IsWindowEnabled(owner_);
    if (ownerWasEnabled) EnableWindow(owner_, FALSE);
    ShowWindow(window_.get(), SW_SHOW);
    SetFocus(ok_);
    MSG message;
    while (!closed_) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) {
        // This loop has taken WM_QUIT; posting it again lets the loop outside end too.
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      if (got < 0) break;
      // Caught before the field sees it, so that Ctrl+C copies the whole message and not just the
      // field's selection.
      if (message.message == WM_KEYDOWN && message.wParam == 'C' && (GetKeyState(VK_CONTROL) & 0x8000) &&
          IsChild(window_.get(), message.hwnd)) {
        CopyText(window_.get(), text_);
        continue;
      }
      if (IsDialogMessageW(window_.get(), &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // The owner takes input again before the box goes, so that it, not
    // another program, becomes the active window.
    if (ownerWasEnabled) EnableWindow(owner_, TRUE);
    if (owner_) SetActiveWindow(owner_);
    window_.reset();
  }

 private:
  static void Register() {
    // The static local registers the class once per process. A failure shows as a failed window
    // creation, which Run deals with.
    static const ATOM atom = [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof windowClass;
      windowClass.lpfnWndProc = &Box::Procedure;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
      windowClass.lpszClassName = kClassName;
      return RegisterClassExW(&windowClass);
    }();
    (void)atom;
  }

  HWND Child(const wchar_t* windowClass, const wchar_t* text, DWORD style, int id) {
    const HWND child = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_.get(),
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                       nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    return child;
  }

  // The size of the text, within the limit; room for a scroll bar where the
  // text goes past it.
  SIZE TextSize(const RECT& work) {
    const WindowDc dc(lines_);
    const SelectedFont font(dc.get(), font_.get());
    RECT extent{0, 0, 0, 0};
    // Measures without drawing. No wrapping is asked for, so extent.right is the end of the
    // longest line; DT_NOPREFIX measures an ampersand as it is written.
    DrawTextW(dc.get(), text_.c_str(), static_cast<int>(text_.size()), &extent,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    // On a work area of 1920 by 1040 the limits are 1344 and 572. Text that needs 2012 by 304 is
    // too wide, so a scroll bar of 17 makes the height 321, and the width is cut to 1344.
    const LONG limitWidth = (work.right - work.left) * kMaxWidthPercent / 100;
    const LONG limitHeight = (work.bottom - work.top) * kMaxHeightPercent / 100;
    SIZE size{extent.right + 2 * GetSystemMetrics(SM_CXEDGE) + 8, extent.bottom + 4};
    const bool tooWide = size.cx > limitWidth, tooHigh = size.cy > limitHeight;
    if (tooHigh) size.cx += GetSystemMetrics(SM_CXVSCROLL);
    if (tooWide) size.cy += GetSystemMetrics(SM_CYHSCROLL);
    return {std::clamp<LONG>(size.cx, 2 * kButtonWidth + kGap, limitWidth), std::min(size.cy, limitHeight)};
  }

  void Place() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner_ ? owner_ : window_.get(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const SIZE text = TextSize(work);
    const int iconSize = GetSystemMetrics(SM_CXICON);
    // The client area from its parts: with an icon of 32 and text of 300 by 200 it is 11 + 32 + 7
    // + 300 + 11 = 361 wide and 11 + 200 + 7 + 23 + 11 = 252 high. The frame and caption come on
    // top.
    RECT outer{0, 0, kMargin + iconSize + kGap + text.cx + kMargin,
               kMargin + std::max<LONG>(iconSize, text.cy) + kGap + kButtonHeight + kMargin};
    AdjustWindowRectEx(&outer, GetWindowLongW(window_.get(), GWL_STYLE), FALSE,
                       GetWindowLongW(window_.get(), GWL_EXSTYLE));
    const LONG width = outer.right - outer.left, height = outer.bottom - outer.top;
    RECT over = work;
    if (owner_) GetWindowRect(owner_, &over);
    // Centred on the owner, or on the work area without one: an owner from 100 to 900 puts a box
    // 400 wide at 300. The inner std::max keeps the upper bound from falling below the lower one,
    // as std::clamp requires.
    const LONG left = std::clamp<LONG>((over.left + over.right - width) / 2, work.left, std::max(work.left, work.right - width));
    const LONG top = std::clamp<LONG>((over.top + over.bottom - height) / 2, work.top, std::max(work.top, work.bottom - height));
    SetWindowPos(window_.get(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // Icon top left, the lines beside it taking what room there is, the
  // buttons centred along the bottom.
  void Layout() {
    // Place's sum taken backwards: a client area of 361 by 252 puts the buttons at 218 from the
    // top, the lines at 50 from the left with 300 by 200, OK at 102 and Copy at 184.
    RECT client;
    GetClientRect(window_.get(), &client);
    const int iconSize = GetSystemMetrics(SM_CXICON);
    const int buttonsTop = client.bottom - kMargin - kButtonHeight;
    MoveWindow(icon_, kMargin, kMargin, iconSize, iconSize, TRUE);
    const int linesLeft = kMargin + iconSize + kGap;
    MoveWindow(lines_, linesLeft, kMargin, std::max<LONG>(0, client.right - kMargin - linesLeft),
               std::max(0, buttonsTop - kGap - kMargin), TRUE);
    const int buttonsLeft = (client.right - 2 * kButtonWidth - kGap) / 2;
    MoveWindow(ok_, buttonsLeft, buttonsTop, kButtonWidth, kButtonHeight, TRUE);
    MoveWindow(copy_, buttonsLeft + kButtonWidth + kGap, buttonsTop, kButtonWidth, kButtonHeight, TRUE);
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* box = reinterpret_cast<Box*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!box) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
      case WM_SIZE:
        if (box->copy_) box->Layout();
        return 0;
      case WM_CTLCOLORSTATIC:  // the read-only field on the box's colour
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      case DM_GETDEFID:
        // IsDialogMessageW asks for this to learn which button Enter presses when no button has
        // the focus.
        return MAKELRESULT(IDOK, DC_HASDEFID);
      case WM_COMMAND:
        if (LOWORD(wParam) == kCopyId) {
          CopyText(window, box->text_);
        } else if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
          box->closed_ = true;
        }
        return 0;
      case WM_CLOSE:
        // Not passed on: the default handling would destroy the window before Run has enabled the
        // owner again.
        box->closed_ = true;
        return 0;
      case WM_NCDESTROY:
        // Also reached when the system destroys the box along with its owner; window_ lets go so
        // that the handle is not destroyed twice.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        (void)box->window_.release();
        break;
      default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND owner_;
  std::wstring caption_;
  std::wstring text_;
  BoxIcon kind_;
  UniqueFont font_;
  HWND icon_ = nullptr, lines_ = nullptr, ok_ = nullptr, copy_ = nullptr;
  bool closed_ = false;
  UniqueWindow window_;  // last: destroyed before the font it uses
};

}  // namespace

void ShowLinesBox(HWND owner, const std::wstring& caption, const std::wstring& text, BoxIcon icon) {
  Box box(owner, caption, text, icon);
  box.Run();
}
