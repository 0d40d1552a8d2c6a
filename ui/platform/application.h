// The application object: sets up the toolkit, creates the forms, runs the
// event loop and shows exceptions in its error box. There is one, created
// first thing by the program, and reachable through the global Application.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "component.h"
#include "exception.h"

class TForm;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Starts the toolkit. Command-line arguments are never handed to it.
  void Initialize();

  // Creates a form of class F, stores it in `reference` and, for the first
  // form, makes it the main window.
  template <class F>
  void CreateForm(F*& reference) {
    auto form = std::make_unique<F>(this);
    reference = form.get();
    AddForm(std::move(form));
  }

  // Shows the main window and runs the event loop until it is closed.
  void Run();

  // Has `call` run from the event loop once it runs (after what is already
  // waiting there); what it throws is shown in the error box.
  void Post(std::function<void()> call);

  // The error box: caption Title, the exception's message, an error icon and
  // an OK button. Without a running toolkit the message goes to stderr.
  void ShowException(const Exception& E);
  // The same box with a warning icon, for what went through but deserves a
  // look.
  void ShowWarning(const std::string& Message);

  // Until set, the program's file name, as the platform has it.
  std::string Title = "quarnel";

 private:
  void AddForm(std::unique_ptr<TForm> form);

  // The toolkit's side of the application, once Initialize has started it.
  struct Toolkit;
  std::unique_ptr<Toolkit> toolkit_;
  std::vector<std::unique_ptr<TForm>> forms_;
};

extern TApplication* Application;
