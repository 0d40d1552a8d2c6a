/*
 * Builds a form's window and its components from the design's rows. Load makes the window first,
 * then passes itself to MakeComponents, which uses the overrides below to make the components.
 * Those for visible controls go through Place, which settles font, colour, hint and tab stop and
 * notes the stop in tabOrder_. The focus order is set last, once the controls exist, and window
 * and components are returned together.
 */
#include "design_loader.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>

#include "controls.h"
#include "design.h"
#include "design_components.h"
#include "open_dialog.h"
#include "text.h"

namespace {

class Loader : public ControlMaker {
 public:
  Loader(TForm& form, const FormDesign& design, std::span<const PublishedMethod> methods)
      : form_(form), design_(design), methods_(methods) {}

  LoadedDesign Load() {
    auto window = std::make_unique<FormWindow>(design_);
    // The overrides reach the window through this pointer, so it must be set before MakeComponents
    // runs. It does not own the window, which leaves with the result.
    window_ = window.get();
    auto components = MakeComponents(design_.controls, *this);
    window_->SetFocusStops(InTabOrder(std::move(tabOrder_)));
    return {std::move(window), std::move(components)};
  }

 private:
  std::unique_ptr<TComponent> Image(const ControlDesign& row) override {
    // Shown unscaled from the top-left corner, as the bitmap resource of
    // the picture's name has it.
    UniqueBitmap picture(static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), Wide(row.picture).c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!picture) throw PictureMissing(row);
    const HWND image = Place(row, WC_STATICW, SS_BITMAP, 0, "");
    SendMessageW(image, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture.get()));
    // A static control does not own the bitmap it is given, so the window keeps it. The move comes
    // after the message, since get() would give null once the handle has moved.
    window_->KeepPicture(std::move(picture));
    return std::make_unique<TImage>(&form_, image);
  }

  std::unique_ptr<TComponent> Label(const ControlDesign& row) override {
    const HWND label = Place(row, WC_STATICW, SS_LEFT | SS_NOPREFIX, 0, row.caption);
    if (row.autoSize) FitToText(label, row);
    return std::make_unique<TLabel>(&form_, label);
  }

  std::unique_ptr<TComponent> Button(const ControlDesign& row) override {
    // A plain push button: not the window's default button.
    const HWND button = Place(row, WC_BUTTONW, BS_PUSHBUTTON, 0, row.caption);
    auto handle = std::make_unique<TButton>(&form_, button);
    handle->OnClick = PublishedHandler(form_, methods_, row.onClick);
    return handle;
  }

  std::unique_ptr<TComponent> CheckBox(const ControlDesign& row) override {
    const HWND box = Place(row, WC_BUTTONW, BS_AUTOCHECKBOX, 0, row.caption);
    SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
    return std::make_unique<TCheckBox>(&form_, box);
  }

  std::unique_ptr<TComponent> ListBox(const ControlDesign& row) override {
    // Drawn by the form window, so that a long path loses its middle (its
    // tip shows all of it); rows of one fixed height, in the order given,
    // one selectable.
    const DWORD style = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL;
    const HWND list = Place(row, WC_LISTBOXW, style, row.border ? WS_EX_CLIENTEDGE : 0, "");
    // A height of zero or less leaves the list's height as it was created; other heights are
    // design pixels and need scaling.
    if (row.itemHeight > 0) SendMessageW(list, LB_SETITEMHEIGHT, 0, window_->Scale(row.itemHeight));
    window_->AddEntryTips(list);
    return std::make_unique<TListBox>(&form_, list);
  }

  std::unique_ptr<TComponent> OpenDialog(const ControlDesign& row) override {
    // Makes no control and so skips Place: the dialog takes no part in the tab order.
    auto dialog = std::make_unique<TOpenDialog>(&form_, window_->Handle());
    dialog->FileName = std::string(row.caption);
    dialog->Filter = std::string(row.filter);
    dialog->Options = row.options;
    return dialog;
  }

  // Makes the control of a visible row with the row's common settings.
  HWND Place(const ControlDesign& row, const wchar_t* windowClass, DWORD style, DWORD extendedStyle,
             std::string_view text) {
    // A negative tabOrder keeps the control out of both the tab-stop style here and the focus list
    // below.
    if (row.tabOrder >= 0) style |= WS_TABSTOP;
    const HFONT font = row.font ? window_->Font(*row.font) : window_->WindowFont();
    const HWND control =
        window_->AddControl(row, windowClass, style, extendedStyle, text, font, row.color.value_or(window_->Color()));
    window_->SetHint(control, row.hint);
    if (row.tabOrder >= 0) tabOrder_.emplace_back(row.tabOrder, control);
    return control;
  }

  // A label sized to its text, from its design corner.
  void FitToText(HWND label, const ControlDesign& row) {
    const std::wstring text = Wide(row.caption);
    const WindowDc dc(label);
    // A fresh device context has the system font selected, so the label's own font must go in
    // before the text is measured.
    const SelectedFont font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    // SWP_NOMOVE makes the two zeros ignored, so only the size changes and the corner stays.
    SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rect;
    GetWindowRect(label, &rect);
    // GetWindowRect answers in screen coordinates. With the window's client area starting at x
    // 100, a label at screen x 120 maps to 20.
    MapWindowPoints(HWND_DESKTOP, window_->Handle(), reinterpret_cast<POINT*>(&rect), 2);
    // The fitted text may reach further than the row's design rectangle, so the scroll extent is
    // told the new one.
    window_->Extend(rect);
  }

  TForm& form_;
  const FormDesign& design_;
  std::span<const PublishedMethod> methods_;
  FormWindow* window_ = nullptr;
  std::vector<std::pair<int, HWND>> tabOrder_;
};

}  // namespace

// The loader lives only for this call; the window and components it made pass to the caller.
LoadedDesign LoadDesign(TForm& form, const FormDesign& design, std::span<const PublishedMethod> methods) {
  return Loader(form, design, methods).Load();
}
