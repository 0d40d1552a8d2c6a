#include "application.h"

#include <windows.h>
#include <commctrl.h>

#include "application_toolkit.h"
#include "form.h"
#include "form_window.h"
#include "message_box.h"
#include "message_loop.h"
#include "text.h"

namespace {

void ShowBox(const std::string& title, const std::string& message, BoxIcon icon) {
  // Over the form, so that it takes no input while the box is up, even
  // when the user is in another program as the run ends.
  ShowMessageBox(FormWindow::Main(), Wide(title), WideMessage(message), icon);
}

}  // namespace

void TApplication::Initialize() {
  if (toolkit_) return;
  // The controls of the common controls library (version 6, by the
  // program's manifest): buttons, check boxes, lists, tooltips.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  toolkit_ = std::make_unique<Toolkit>();
}

void TApplication::Run() {
  if (forms_.empty()) return;
  forms_.front()->Show();
  RunMessages([] { return false; });
}

void TApplication::Post(std::function<void()> call) {
  Initialize();
  toolkit_->posted.Queue(std::move(call));
}

void TApplication::ShowException(const Exception& E) { ShowBox(Title, E.Message, BoxIcon::Error); }

void TApplication::ShowWarning(const std::string& Message) { ShowBox(Title, Message, BoxIcon::Warning); }
