#include "controls.h"

#include <windows.h>

#include "exception.h"
#include "form_window.h"
#include "text.h"


void TWinControl::SetEnabled(bool enabled) { EnableWindow(widget_, enabled ? TRUE : FALSE); }

// The focus within its window, also while another window is active.
bool TWinControl::Focused() const { return FormWindow::FocusWithin(widget_) == widget_; }

void TWinControl::SetFocus() { FormWindow::Focus(widget_); }

TButton::TButton(TComponent* Owner, NativeButton* button) : TWinControl(Owner, button) {
  // The form window finds the handle of a clicked button here.
  SetWindowLongPtrW(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TCheckBox::TCheckBox(TComponent* Owner, NativeCheckBox* box) : TWinControl(Owner, box), box_(box) {}

bool TCheckBox::Checked() const { return SendMessageW(box_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

namespace {

void RedrawNow(HWND list) { RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

}  // namespace

TListBox::TItems& TListBox::TItems::operator=(const std::vector<std::string>& lines) {
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : lines) {
    const std::wstring text = Wide(line);
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  RedrawNow(list_);
  return *this;
}

int TListBox::TItems::Count() const { return static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0)); }

void TListBox::TItems::Delete(int index) {
  if (index < 0 || index >= Count()) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  SendMessageW(list_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  // Painted by the next paint, as on Qt: the form's Refresh after each file
  // is that paint, so the list is not painted twice per file.
  InvalidateRect(list_, nullptr, TRUE);
}
