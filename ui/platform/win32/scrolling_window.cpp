/*
 * Makes a top-level window from a design: its controls sit at scaled design positions and scroll
 * when the window is smaller than they are. The constructor settles the scaling and the colours
 * first, since the fonts, positions and brushes made later depend on them. Procedure finds the
 * object through the window's user data and passes messages to Handle, which sees to painting,
 * focus and scrolling itself and leaves commands, notifications, dropped files and the question of
 * closing to callbacks. scrolled_ and extent_ tie AddControl, UpdateScrollBars and Scroll
 * together: how far the contents are moved, and how far they reach.
 */
#include "scrolling_window.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include <shellapi.h>

#include <stdexcept>

#include "dispatch.h"
#include "text.h"
#include "win32_text.h"

namespace {

constexpr wchar_t kClassName[] = L"QuarnelWindow";
constexpr int kLineScroll = 8;     // pixels per click on a scroll arrow
constexpr int kListTextInset = 2;  // pixels left of a list entry's text

// Registered with the first form window (on the GUI thread).
ATOM formClass = 0;

ATOM RegisterFormClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The program's icon, in the caption and on the task bar.
  windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                    GetSystemMetrics(SM_CYICON), LR_SHARED));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                      LR_SHARED));
  // No background brush is set: Handle fills the background at WM_ERASEBKGND with the window's own
  // colour.
  windowClass.lpszClassName = kClassName;
  return RegisterClassExW(&windowClass);
}

// Check boxes, radio buttons and group boxes share the button class, so the type bits of the style
// decide. A class name longer than 15 characters is cut, which still does not match.
bool IsPushButton(HWND control) {
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  if (lstrcmpiW(name, WC_BUTTONW) != 0) return false;
  const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

std::runtime_error Failure(const std::string& what) {
  return std::runtime_error(what + " (error " + std::to_string(GetLastError()) + ")");
}

// The design's colours are for the default light look: under a dark or
// high-contrast theme the system's own colours stay.
bool LightTheme() {
  // Weighted brightness from 0 to 255; the weights add up to 1000. A button face of (240, 240,
  // 240) gives 240 and black text gives 0, so the theme counts as light; a face of (32, 32, 32)
  // gives 32 and does not.
  const auto lightness = [](COLORREF c) { return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000; };
  return lightness(GetSysColor(COLOR_BTNFACE)) >= 160 && lightness(GetSysColor(COLOR_WINDOWTEXT)) < 100;
}

}  // namespace

ScrollingWindow::ScrollingWindow(const MainWindowDesign& design)
    : designDpi_(design.pixelsPerInch), lightTheme_(LightTheme()) {
  {
    const WindowDc screen(nullptr);
    dpi_ = GetDeviceCaps(screen.get(), LOGPIXELSY);
  }
  // Scale divides by designDpi_. With either value unusable both become 96, so that sizes stay as
  // designed.
  if (dpi_ <= 0 || designDpi_ <= 0) dpi_ = designDpi_ = 96;
  colour_ = lightTheme_ ? design.colour : static_cast<Colour>(GetSysColor(COLOR_BTNFACE));
  windowFont_ = Font(design.font);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!formClass) formClass = RegisterFormClass(instance, &ScrollingWindow::Procedure);
  if (!formClass) throw Failure("The window class cannot be registered");
  // Placed at the design's position, not where the system would put it,
  // as far as the work area has room; the design's size is the outer one,
  // frame and caption included.
  RECT outer{Scale(design.outer.left), Scale(design.outer.top), Scale(design.outer.left + design.outer.width),
             Scale(design.outer.top + design.outer.height)};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromRect(&outer, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    // Size before position: with the size no larger than the work area, the upper bound for
    // std::clamp cannot fall below the lower one. A window 400 wide at 1800, on a work area from 0
    // to 1920, moves to 1520.
    const LONG width = std::min(outer.right - outer.left, work.right - work.left);
    const LONG height = std::min(outer.bottom - outer.top, work.bottom - work.top);
    outer.left = std::clamp(outer.left, work.left, work.right - width);
    outer.top = std::clamp(outer.top, work.top, work.bottom - height);
    outer.right = outer.left + width;
    outer.bottom = outer.top + height;
  }
  const HWND window = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kClassName,
                                      Wide(design.caption).c_str(),
                                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL, outer.left,
                                      outer.top, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                      instance, this);
  // window_ has held it since WM_NCCREATE.
  if (!window) throw Failure("The window cannot be made");
  UpdateScrollBars();
}

// MulDiv rounds to the nearest pixel and keeps the product in 64 bits. With dpi_ 120 and
// designDpi_ 96, 10 becomes 12.5 and so 13.
int ScrollingWindow::Scale(int pixels) const noexcept { return MulDiv(pixels, dpi_, designDpi_); }

// fonts_ owns the font and the caller borrows the handle, as a control does not take over the font
// that WM_SETFONT gives it. Each call makes a new font, even for a design seen before.
HFONT ScrollingWindow::Font(const FontDesign& design) {
  // A negative height asks for the character height, internal leading
  // excluded, as the design gives it.
  UniqueFont font(CreateFontW(-Scale(design.height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                              Wide(design.name).c_str()));
  if (!font) throw Failure("The font " + std::string(design.name) + " cannot be made");
  fonts_.push_back(std::move(font));
  return fonts_.back().get();
}

// One brush per colour, kept for later calls: the system still paints with the brush that
// ControlColor returns after the message is over, so it must not be freed there.
HBRUSH ScrollingWindow::Brush(Colour colour) {
  const auto known = std::ranges::find(brushes_, colour, &std::pair<Colour, UniqueBrush>::first);
  if (known != brushes_.end()) return known->second.get();
  // A Colour is a COLORREF: 0x00BBGGRR.
  brushes_.emplace_back(colour, UniqueBrush(CreateSolidBrush(static_cast<COLORREF>(colour))));
  return brushes_.back().second.get();
}

HWND ScrollingWindow::AddControl(const ControlDesign& row, const wchar_t* windowClass, DWORD style,
                                 DWORD extendedStyle, std::string_view text) {
  const DesignRect& place = row.place;
  // Edges are scaled, not widths, so that controls that touch in the design still touch: at 120
  // for 96, one that ends at 15 and one that starts there both get 19. The scrolled distance is
  // taken off, since a child's position counts from the visible client area.
  const RECT rect{Scale(place.left) - scrolled_.x, Scale(place.top) - scrolled_.y,
                  Scale(place.left + place.width) - scrolled_.x, Scale(place.top + place.height) - scrolled_.y};
  if (row.tabOrder >= 0) style |= WS_TABSTOP;
  const HWND control = CreateWindowExW(extendedStyle, windowClass, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                                       rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, Handle(),
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId_++)),
                                       GetModuleHandleW(nullptr), nullptr);
  if (!control) throw Failure("The control " + std::string(row.name) + " cannot be made");
  const HFONT font = row.font ? Font(*row.font) : windowFont_;
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (row.colour) {
    // Outside the light theme a white control takes the system's window colour, and one of another
    // colour takes the button face.
    const Colour system = static_cast<Colour>(GetSysColor(*row.colour == kWhite ? COLOR_WINDOW : COLOR_BTNFACE));
    controlColours_.emplace_back(control, lightTheme_ ? *row.colour : system);
  }
  SetHint(control, row.hint);
  Extend(rect);
  return control;
}

void ScrollingWindow::SetHint(HWND control, std::string_view hint) {
  if (hint.empty()) return;
  if (!tooltip_) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tooltip_) throw Failure("The hint window cannot be made");
  }
  std::wstring text = Wide(hint);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The tool is the control itself, named by its handle, and the tooltip subclasses it to see the
  // mouse.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text.data();  // copied by the tooltip
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ScrollingWindow::SetFocusStops(const std::vector<HWND>& stops) {
  focusStops_ = stops;
  // Tab goes through the controls in their order among the window's
  // children: put the stops in tab order.
  HWND previous = HWND_TOP;
  for (const HWND stop : stops) {
    // Each stop goes right behind the one before it: of three stops, the first comes to the top,
    // the second behind it and the third behind the second.
    SetWindowPos(stop, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = stop;
  }
  // WM_ACTIVATE gives the focus to lastFocus_, so the first stop gets it when the window opens,
  // unless Focus has named another control.
  lastFocus_ = stops.empty() ? nullptr : stops.front();
}

void ScrollingWindow::Extend(const RECT& controlRect) noexcept {
  // The scrolled distance is added back, as extent_ counts from the unscrolled origin: a right
  // edge at 120 with 30 scrolled away reaches to 150. The extent grows here and does not shrink.
  extent_.cx = std::max(extent_.cx, controlRect.right + scrolled_.x);
  extent_.cy = std::max(extent_.cy, controlRect.bottom + scrolled_.y);
}

void ScrollingWindow::Show() {
  UpdateScrollBars();
  ShowWindow(Handle(), SW_SHOWNORMAL);
  UpdateWindow(Handle());
}

void ScrollingWindow::Close() {
  // Sent, not posted, so mayClose is asked before this returns; the window may still be open
  // afterwards.
  if (IsWindow(Handle())) SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

// Repaints the window and its children before it returns, so that a change shows even while no
// messages are being taken.
void ScrollingWindow::Refresh() {
  if (IsWindow(Handle()))
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

ScrollingWindow* ScrollingWindow::Of(HWND window) noexcept {
  // The class is checked first, as the user data of another kind of window may hold something
  // else. A form also yields null before its WM_NCCREATE and after its WM_NCDESTROY.
  if (!window || !formClass || GetClassLongPtrW(window, GCW_ATOM) != formClass) return nullptr;
  return reinterpret_cast<ScrollingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// True means that the message is used up and must not be dispatched as well. Return and Escape are
// picked out before IsDialogMessageW, which would handle them in its own way.
bool ScrollingWindow::HandleKeyboard(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || !message.hwnd) return false;
  const HWND root = GetAncestor(message.hwnd, GA_ROOT);
  if (!Of(root)) return false;
  // Return and Enter (the keypad's too) press the focused button, as Space
  // does: the window has no default button to take them instead.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && IsPushButton(message.hwnd)) {
    SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    return true;
  }
  // Escape, wherever the focus is, as the window's cancel command.
  if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
    SendMessageW(root, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    return true;
  }
  return IsDialogMessageW(root, &message) != FALSE;
}

HWND ScrollingWindow::Main() noexcept {
  // The active form wins; otherwise it is the first visible one that the enumeration meets, or
  // null when there is none.
  if (const HWND active = GetActiveWindow(); active && Of(active)) return active;
  HWND shown = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        if (!IsWindowVisible(window) || !Of(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

HWND ScrollingWindow::FocusWithin() const {
  const HWND focus = GetFocus();
  if (focus && GetAncestor(focus, GA_ROOT) == Handle()) return focus;
  return lastFocus_;
}

void ScrollingWindow::Focus(HWND control) {
  lastFocus_ = control;
  // While another window is active, the control gets the focus when its
  // window is activated again.
  if (GetActiveWindow() == Handle()) SetFocus(control);
}

LRESULT CALLBACK ScrollingWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<ScrollingWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    // Taken over here and not after CreateWindowExW returns, because that call sends further
    // messages, such as WM_SIZE, whose handling needs the handle.
    form->window_.reset(window);
  }
  auto* form = reinterpret_cast<ScrollingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    (void)form->window_.release();  // the system has destroyed it
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return form->Handle(message, wParam, lParam);
}

LRESULT ScrollingWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = Handle();
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, Brush(colour_));
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
      return ControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
      if (onCommand) onCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam), LOWORD(wParam));
      return 0;
    case WM_NOTIFY:
      if (onNotify) onNotify(*reinterpret_cast<const NMHDR*>(lParam));
      break;
    case WM_DROPFILES: {
      const auto drop = reinterpret_cast<HDROP>(wParam);
      std::vector<std::string> files;
      const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        // The length leaves out the closing null, which the second call writes over the string's
        // own terminator: a path of 8 characters is given room for 9.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
        files.push_back(quarnel::win32::Narrow(path));
      }
      DragFinish(drop);
      if (onDrop && !files.empty()) onDrop(std::move(files));
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.CtlType != ODT_LISTBOX) break;
      DrawListEntry(item);
      return TRUE;
    }
    case WM_CLOSE:
      if (mayClose && !mayClose()) return 0;
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // The last window closed ends the program.
      PostQuitMessage(0);
      return 0;
    case WM_ACTIVATE:
      // When the window is left, its focused child is remembered; when it is entered, that child
      // gets the focus again unless it is disabled. The default handling, which would focus the
      // window itself, is skipped.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) lastFocus_ = focus;
      } else if (lastFocus_ && IsWindowEnabled(lastFocus_)) {
        SetFocus(lastFocus_);
      }
      return 0;
    case WM_SETFOCUS:
      if (lastFocus_ && IsWindowEnabled(lastFocus_)) SetFocus(lastFocus_);
      return 0;
    case WM_SIZE:
      UpdateScrollBars();
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (lParam != 0) break;  // a scroll bar control's, not the window's
      Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ScrollingWindow::ControlColor(HDC dc, HWND control) {
  const auto own = std::ranges::find(controlColours_, control, &std::pair<HWND, Colour>::first);
  const Colour colour = own != controlColours_.end() ? own->second : colour_;
  // The colour behind the letters and the returned brush have to match, or the text would stand on
  // a patch of its own.
  SetBkColor(dc, static_cast<COLORREF>(colour));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(Brush(colour));
}

void ScrollingWindow::DrawListEntry(const DRAWITEMSTRUCT& item) {
  const HDC dc = item.hDC;
  // An item number of -1 stands for an empty list: there is no text to draw, at most the focus
  // frame.
  if (item.itemID == static_cast<UINT>(-1)) {
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
    return;
  }
  const LRESULT length = SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
  std::wstring text(length > 0 ? static_cast<std::size_t>(length) : 0, L'\0');
  if (length > 0) SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const auto own = std::ranges::find(controlColours_, item.hwndItem, &std::pair<HWND, Colour>::first);
  const Colour colour = own != controlColours_.end() ? own->second : colour_;
  // The whole entry is painted over first, as DrawFocusRect inverts pixels: drawn onto an old
  // frame, it would wipe that frame out instead.
  FillRect(dc, &item.rcItem, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : Brush(colour));
  const SelectedFont font(dc, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT textRect = item.rcItem;
  textRect.left += kListTextInset;
  // A long path loses its middle, so that the file's name stays in view.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
}

// The controls keep their place when the window is resized; a window
// smaller than their extent scrolls over them.
void ScrollingWindow::UpdateScrollBars() {
  const HWND window = Handle();
  if (!window) return;
  // Twice: a bar that appears narrows the client area the other way.
  for (int pass = 0; pass < 2; ++pass) {
    RECT client;
    GetClientRect(window, &client);
    const int pages[2] = {client.right, client.bottom};
    const int extents[2] = {extent_.cx, extent_.cy};
    const int bars[2] = {SB_HORZ, SB_VERT};
    POINT target = scrolled_;
    LONG* positions[2] = {&target.x, &target.y};
    for (int i = 0; i < 2; ++i) {
      *positions[i] = std::clamp<LONG>(*positions[i], 0, std::max(0, extents[i] - pages[i]));
      // The range includes its end, so that is the extent less 1. An extent of 800 with 600 in
      // view gives 0 to 799 with a page of 600, and the position stops at 200. Where the page
      // covers the extent, the system hides the bar.
      SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, extents[i] - 1),
                      static_cast<UINT>(std::max(0, pages[i])), static_cast<int>(*positions[i]), 0};
      SetScrollInfo(window, bars[i], &info, TRUE);
    }
    if (target.x != scrolled_.x || target.y != scrolled_.y) {
      // A window that grows while scrolled to its end has less to scroll: from 200 down to 150,
      // the contents and the child windows move by 50 to close the gap.
      ScrollWindowEx(window, scrolled_.x - target.x, scrolled_.y - target.y, nullptr, nullptr, nullptr, nullptr,
                     SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
      scrolled_ = target;
    }
  }
}

void ScrollingWindow::Scroll(int bar, WORD request) {
  // The thumb's place is read from here, since the message itself carries just 16 bits of it and
  // nTrackPos has 32.
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Handle(), bar, &info);
  const int page = static_cast<int>(info.nPage);
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP: position -= kLineScroll; break;
    case SB_LINEDOWN: position += kLineScroll; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
  }
  // The requests above may overshoot either end. With a last unit of 799 and a page of 600 the
  // furthest position is 799 + 1 - 600 = 200, which is also where SB_BOTTOM lands.
  position = std::clamp(position, 0, std::max(0, info.nMax + 1 - page));
  LONG& scrolled = bar == SB_HORZ ? scrolled_.x : scrolled_.y;
  // Old less new: going down from 0 to 8 moves the contents by -8, which is up.
  const int shift = static_cast<int>(scrolled) - position;
  if (shift == 0) return;
  ScrollWindowEx(Handle(), bar == SB_HORZ ? shift : 0, bar == SB_VERT ? shift : 0, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  scrolled = position;
  SetScrollPos(Handle(), bar, position, TRUE);
}
