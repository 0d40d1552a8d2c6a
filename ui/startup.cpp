/*
 * Reads the arguments into a StartRequest, then either prints its text or opens the window and
 * hands control to the application's loop. A non-empty printed text is what decides between the
 * two.
 */
#include "startup.h"

#include <exception>
#include <memory>

#include "main_window.h"
#include "platform/application.h"

namespace {

constexpr const char* kUsage =
    "Usage: quarnel [FILE...]\n"
    "The Quarnel window: converts point files (.xyz and the like) into legacy VTK\n"
    "files for ParaView. Files given are converted at once, as one run; START\n"
    "asks for more. Each output lies beside its input, named with .vtk.\n"
    "\n"
    "  --help      print this text and exit\n"
    "  --version   print the version and exit\n"
    "  --          what follows is files, also names that start with '-'\n"
    "\n"
    "quarnel-convert does the same without a window (see quarnel-convert --help).\n";

}  // namespace

StartRequest ReadArguments(const std::vector<std::string>& arguments) {
  StartRequest request;
  // Cleared by the first "--", after which even "--help" or a second "--" is taken as a file name.
  bool options = true;
  for (const std::string& argument : arguments) {
    if (options && argument == "--") {
      options = false;
    } else if (options && argument == "--help") {
      // A fresh request is returned, so files gathered so far are dropped and later arguments go
      // unread.
      return {.printed = kUsage};
    } else if (options && argument == "--version") {
      return {.printed = "quarnel " QUARNEL_VERSION "\n"};
    } else {
      request.files.push_back(argument);
    }
  }
  return request;
}

int QuarnelMain(const std::vector<std::string>& arguments) {
  const StartRequest request = ReadArguments(arguments);
  if (!request.printed.empty()) {
    PrintAnswer(request.printed);
    return 0;
  }
  try {
    // Declared before the window, so it is destroyed after it.
    Application application;
    MainWindow window;
    window.View().Show();
    // Posted before Run is entered. The lambda owns a copy of the files but only refers to window,
    // which lives until Run has returned.
    if (!request.files.empty()) application.Post([&window, files = request.files] { window.ConvertGiven(files); });
    application.Run();
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), BoxKind::Error);
  } catch (...) {
    // An exception not derived from std::exception offers no text to show.
    ShowMessageBox("", BoxKind::Error);
  }
  return 0;
}
