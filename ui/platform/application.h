// The toolkit for the life of the program: set up first thing, it runs the
// event loop and shows what escapes an event handler in the error box.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "main_window_view.h"

// What names the program: the caption of its boxes.
inline constexpr const char* kApplicationTitle = "Quarnel";

class Application {
 public:
  // Starts the toolkit; throws std::runtime_error when it cannot (no
  // display). Command-line arguments are never handed to it.
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Has `call` run from the event loop once it runs; what it throws is
  // shown in the error box.
  void Post(std::function<void()> call);
  // Runs the event loop until the last window is closed.
  void Run();

 private:
  struct Toolkit;
  std::unique_ptr<Toolkit> toolkit_;
};

// A text the command line asked for (--help, --version), before any window:
// on standard output. A Windows window program has none of its own: there
// it goes where standard output was sent, else to the console it was
// started from, else into a box.
void PrintAnswer(const std::string& text);

// The box captioned kApplicationTitle over the main window, with an error or
// a warning icon, one entry a line; on standard error when no toolkit runs.
void ShowMessageBox(const std::string& message, BoxKind kind);
