/*
 * Shows the text of the list entry under the pointer in a tooltip that covers the list as one tool
 * and asks for its text when it needs it. The list is subclassed, so Procedure sees both the mouse
 * moves and the tooltip's requests, which reach the list as WM_NOTIFY. EntryAtCursor serves both,
 * and entry_ keeps its last answer so that a tip goes once the pointer leaves its entry.
 */
#include "list_tips.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr UINT_PTR kToolId = 1;

}  // namespace

ListTips::ListTips(HWND list) : list_(list) {
  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(list, GA_ROOT),
                         nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!tip_) return;  // the list works without its tips
  // One tool over the whole list; its text is asked for when shown.
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = list;
  tool.uId = kToolId;
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  GetClientRect(list, &tool.rect);
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // The subclass holds a bare pointer to this object, so the destructor has to take the subclass
  // off while the list still exists.
  SetWindowSubclass(list, &ListTips::Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

ListTips::~ListTips() {
  if (IsWindow(list_)) RemoveWindowSubclass(list_, &ListTips::Procedure, kSubclassId);
}

int ListTips::EntryAtCursor() const {
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(list_, &cursor);
  RECT client;
  GetClientRect(list_, &client);
  if (!PtInRect(&client, cursor)) return -1;
  // A high word other than 0 marks a point outside, for which the low word names merely the
  // nearest entry.
  const LRESULT hit = SendMessageW(list_, LB_ITEMFROMPOINT, 0, MAKELPARAM(cursor.x, cursor.y));
  return HIWORD(hit) == 0 ? static_cast<int>(LOWORD(hit)) : -1;
}

LRESULT CALLBACK ListTips::Procedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                     DWORD_PTR self) {
  auto& tips = *reinterpret_cast<ListTips*>(self);
  switch (message) {
    case WM_MOUSEMOVE:
      // Another entry: the tip goes, and comes back with that entry's text
      // once the pointer rests.
      if (const int entry = tips.EntryAtCursor(); entry != tips.entry_) {
        tips.entry_ = entry;
        SendMessageW(tips.tip_, TTM_POP, 0, 0);
      }
      break;
    case WM_NOTIFY: {
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
      if (info->hdr.hwndFrom != tips.tip_ || info->hdr.code != TTN_GETDISPINFOW) break;
      tips.text_.clear();
      if (const int entry = tips.EntryAtCursor(); entry >= 0) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(entry), 0);
        if (length > 0) {
          // The length leaves out the closing null, which LB_GETTEXT writes over the string's own
          // terminator.
          tips.text_.assign(static_cast<std::size_t>(length), L'\0');
          SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(tips.text_.data()));
        }
      }
      info->lpszText = tips.text_.data();
      return 0;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(list, &ListTips::Procedure, kSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}
