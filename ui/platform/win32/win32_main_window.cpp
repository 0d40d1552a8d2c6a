/*
 * Builds the main window's controls inside the scrolling frame and carries events and state
 * between them and the MainWindow it refers to. The constructor places the controls, sets the tab
 * order and hooks the frame's callbacks. User actions then arrive through those callbacks and go
 * on to the MainWindow, while the view's own methods write lists, progress and summaries back into
 * the controls. The last summary shown is kept, because its links are resolved against it when
 * they are followed.
 */
#include "win32_main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "accessible_name.h"
#include "application.h"
#include "desktop.h"
#include "dispatch.h"
#include "main_window.h"
#include "main_window_design.h"
#include "open_dialog.h"
#include "text.h"

namespace {

// A negative percent means there is no progress to show and gives the bare caption; 42 puts "42%"
// and a dash in front of it.
std::wstring Title(int percent) {
  const std::wstring caption = Wide(kMainWindowDesign.caption);
  return percent < 0 ? caption : std::to_wstring(percent) + L"% \u2013 " + caption;
}

// RDW_UPDATENOW paints before the call returns, so the control is up to date even if the thread
// does not get back to its message loop for a while.
void RedrawNow(HWND control) { RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

// Markup of a SysLink control: its text with "<" and "&" spelled out.
std::wstring LinkText(const std::string& text) {
  std::wstring escaped;
  for (const wchar_t c : Wide(text)) {
    if (c == L'<') escaped += L"&lt;";
    else if (c == L'&') escaped += L"&amp;";
    else escaped += c;
  }
  return escaped;
}

}  // namespace

std::unique_ptr<MainWindowView> MakeMainWindowView(MainWindow& window) {
  return std::make_unique<Win32MainWindowView>(window);
}

Win32MainWindowView::Win32MainWindowView(MainWindow& window) : window_(window), frame_(kMainWindowDesign) {
  const MainWindowDesign& design = kMainWindowDesign;

  // Shown unscaled from the top-left corner, as the bitmap resource of the
  // picture's name has it.
  UniqueBitmap bitmap(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), Wide(design.pictureResource).c_str(),
                                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  // Throwing here leaves the constructor, so no view exists without its picture; the frame,
  // already built, is destroyed with its controls.
  if (!bitmap) throw std::runtime_error("The window's picture cannot be loaded");
  const HWND picture = Place(design.picture, WC_STATICW, SS_BITMAP);
  // The static control uses the bitmap's handle without taking ownership, so the frame must keep
  // the bitmap for as long as the window. Moving the owner afterwards leaves the handle itself
  // unchanged.
  SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get()));
  frame_.KeepPicture(std::move(bitmap));
  for (const ControlDesign* row : {&design.creditLine, &design.secondCreditLine}) {
    const HWND label = Place(*row, WC_STATICW, SS_LEFT | SS_NOPREFIX, row->caption);
    // Sized to its text, from its design corner.
    const std::wstring text = Wide(row->caption);
    const WindowDc dc(label);
    // A fresh device context has the system font selected, so the label's own font must be
    // selected before measuring or the label would get the wrong size.
    const SelectedFont font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Plain push buttons: not the window's default button.
  startButton_ = Place(design.startButton, WC_BUTTONW, BS_PUSHBUTTON, design.startButton.caption);
  normaliseBox_ = Place(design.normaliseBox, WC_BUTTONW, BS_AUTOCHECKBOX, design.normaliseBox.caption);
  // Drawn by the window, so that a long path loses its middle (its tip
  // shows all of it); rows of one fixed height, in the order given.
  waitingList_ = Place(design.waitingList, WC_LISTBOXW,
                       LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL);
  SendMessageW(waitingList_, LB_SETITEMHEIGHT, 0, frame_.Scale(design.waitingRowHeight));
  frame_.AddEntryTips(waitingList_);
  cancelButton_ = Place(design.cancelButton, WC_BUTTONW, BS_PUSHBUTTON, design.cancelButton.caption);
  // There is nothing to cancel until SetRunning(true) enables this button.
  EnableWindow(cancelButton_, FALSE);
  progressBar_ = Place(design.progressBar, PROGRESS_CLASSW, 0);
  // The range matches the percent that ShowProgress sends as the position.
  SendMessageW(progressBar_, PBM_SETRANGE32, 0, 100);
  progressText_ = Place(design.progressText, WC_STATICW, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS);
  // Read-only but selectable: the shift can be copied.
  summary_ = Place(design.summary, WC_EDITW, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL);
  summaryLinks_ = Place(design.summaryLinks, WC_LINK, 0);

  std::vector<std::pair<int, HWND>> stops = {{design.startButton.tabOrder, startButton_}, {design.normaliseBox.tabOrder, normaliseBox_},
           {design.waitingList.tabOrder, waitingList_}, {design.cancelButton.tabOrder, cancelButton_},
           {design.summary.tabOrder, summary_},         {design.summaryLinks.tabOrder, summaryLinks_}};
  // Sorts by the tab order alone; stops with equal numbers stay in the sequence listed above, and
  // window handles are never compared.
  std::ranges::stable_sort(stops, {}, &std::pair<int, HWND>::first);
  std::vector<HWND> ordered;
  for (const auto& stop : stops) ordered.push_back(stop.second);
  frame_.SetFocusStops(ordered);

  // The task bar display is optional: if the object cannot be created or initialised, taskbar_
  // stays empty and ShowProgress passes over it, while the rest of the window works as usual.
  if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                 reinterpret_cast<void**>(taskbar_.Out()))) &&
      FAILED(taskbar_->HrInit())) {
    taskbar_.Reset();
  }
  frame_.mayClose = [this] {
    // Starts as false so that an event that ends without giving an answer keeps the window open.
    // The local is captured by reference and read right after, so the dispatched call must have
    // finished by then.
    bool mayClose = false;
    DispatchEvent([&] { mayClose = window_.MayClose(); });
    return mayClose;
  };
  frame_.onCommand = [this](HWND control, WORD code, WORD id) { Command(control, code, id); };
  frame_.onNotify = [this](const NMHDR& header) { Notify(header); };
  frame_.onDrop = [this](std::vector<std::string> files) {
    // Files dropped while a run is going are ignored, not queued.
    if (!window_.Running()) DispatchEvent([&] { window_.ConvertGiven(files); });
  };
}

HWND Win32MainWindowView::Place(const ControlDesign& row, const wchar_t* windowClass, DWORD style,
                                std::string_view text) {
  const HWND control = frame_.AddControl(row, windowClass, style, 0, text);
  if (!row.accessibleName.empty()) SetAccessibleName(control, Wide(row.accessibleName));
  return control;
}

void Win32MainWindowView::Command(HWND control, WORD code, WORD id) {
  if (id == IDCANCEL && control == nullptr) {
    window_.Cancel();  // Escape
  } else if (code == BN_CLICKED && control == startButton_) {
    DispatchEvent([this] { window_.Start(); });
  } else if (code == BN_CLICKED && control == cancelButton_) {
    window_.Cancel();
  }
}

void Win32MainWindowView::Notify(const NMHDR& header) {
  // The cast below holds only for notifications of the link control, whose click (mouse) and
  // return (keyboard) codes come with the larger NMLINK structure; all others must be turned away
  // first.
  if (header.hwndFrom != summaryLinks_ || (header.code != NM_CLICK && header.code != NM_RETURN)) return;
  // The id is one of those ShowSummary writes into the markup. It is copied out of the
  // notification before the event is dispatched.
  const std::wstring id = reinterpret_cast<const NMLINK&>(header).item.szID;
  DispatchEvent([&] {
    if (id == L"paraview") {
      OpenInParaView(shown_.outputs);
    } else if (id == L"folder" && !shown_.folders.empty()) {
      OpenFolder(shown_.folders.front());
    }
  });
}

void Win32MainWindowView::Show() { frame_.Show(); }

void Win32MainWindowView::Close() { frame_.Close(); }

std::optional<std::vector<std::string>> Win32MainWindowView::ChooseFiles() {
  std::optional<std::vector<std::string>> files =
      RunOpenDialog(frame_.Handle(), kMainWindowDesign.dialogFileName, kMainWindowDesign.dialogFilter);
  // The run that follows may be short: redraw what the dialog covered now.
  if (files) frame_.Refresh();
  return files;
}

bool Win32MainWindowView::Normalise() const { return SendMessageW(normaliseBox_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Win32MainWindowView::SetWaiting(const std::vector<std::string>& paths) {
  SendMessageW(waitingList_, LB_RESETCONTENT, 0, 0);
  for (const std::string& path : paths) {
    const std::wstring text = Wide(path);
    // The list box keeps its own copy of each string (LBS_HASSTRINGS), so the temporary text may
    // go at the end of each turn.
    SendMessageW(waitingList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  RedrawNow(waitingList_);
}

// Takes entries from the bottom because a run converts the last listed file first. Of three
// entries, index 2 goes; an empty list, or a failed count of -1, deletes nothing.
void Win32MainWindowView::RemoveLastWaiting() {
  const auto count = SendMessageW(waitingList_, LB_GETCOUNT, 0, 0);
  if (count > 0) SendMessageW(waitingList_, LB_DELETESTRING, static_cast<WPARAM>(count - 1), 0);
  frame_.Refresh();
}

// Moves the focus along with the enabled button. A window must be enabled before it can take the
// focus, and one disabled while holding it would leave the keyboard without a target, so each
// direction enables the new button, moves the focus and only then disables the old one.
void Win32MainWindowView::SetRunning(bool running) {
  if (running) {
    startHadFocus_ = frame_.FocusWithin() == startButton_;
    EnableWindow(cancelButton_, TRUE);
    if (startHadFocus_) frame_.Focus(cancelButton_);
  }
  EnableWindow(startButton_, running ? FALSE : TRUE);
  EnableWindow(normaliseBox_, running ? FALSE : TRUE);
  if (!running) {
    // The focus goes back to the start button if it was there when the run began, or if it now
    // sits on the cancel button about to be disabled.
    if (startHadFocus_ || frame_.FocusWithin() == cancelButton_) frame_.Focus(startButton_);
    EnableWindow(cancelButton_, FALSE);
  }
}

// A negative percent clears the display: bare title, no task bar progress and an empty bar.
// Otherwise SetProgressValue also brings the task bar button back from the no-progress state.
void Win32MainWindowView::ShowProgress(int percent, const std::string& text) {
  SetWindowTextW(frame_.Handle(), Title(percent).c_str());
  if (taskbar_.get() && percent < 0) {
    taskbar_->SetProgressState(frame_.Handle(), TBPF_NOPROGRESS);
  } else if (taskbar_.get()) {
    taskbar_->SetProgressValue(frame_.Handle(), static_cast<ULONGLONG>(percent), 100);
  }
  SendMessageW(progressBar_, PBM_SETPOS, static_cast<WPARAM>(std::max(percent, 0)), 0);
  SetWindowTextW(progressText_, Wide(text).c_str());
}

void Win32MainWindowView::ShowSummary(const RunSummary& shown, bool paraViewFound) {
  // Notify opens folders and outputs from this copy, after the caller's summary may be gone.
  shown_ = shown;
  SetWindowTextW(summary_, WideMessage(shown.text).c_str());
  std::wstring links;
  if (!shown.folders.empty()) {
    links = L"Outputs in <a id=\"folder\">" + LinkText(shown.folders.front()) + L"</a>";
    // Only the first folder is a link; with three folders the text ends in "and 2 more folders".
    if (shown.folders.size() > 1) links += L" and " + std::to_wstring(shown.folders.size() - 1) + L" more folders";
  }
  if (paraViewFound && !shown.outputs.empty()) {
    links += (links.empty() ? L"" : L"   ") + std::wstring(L"<a id=\"paraview\">Open in ParaView</a>");
  }
  // With neither folders nor a ParaView link the text is empty, which clears the links of an
  // earlier run.
  SetWindowTextW(summaryLinks_, links.c_str());
}

void Win32MainWindowView::ShowBox(const std::string& message, BoxKind kind) { ShowMessageBox(message, kind); }

bool Win32MainWindowView::AskToStopRun() {
  const std::wstring question =
      L"A conversion is running. Stop it and close the window?\r\n"
      L"The files converted so far keep their outputs; the file being read keeps its earlier output.";
  // Yes is the preselected button. Only an explicit Yes counts: if the box cannot be shown,
  // MessageBoxW returns 0 and the run goes on.
  return MessageBoxW(frame_.Handle(), question.c_str(), Wide(kApplicationTitle).c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) == IDYES;
}
