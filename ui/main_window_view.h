// What the main window needs of its toolkit: the window and its controls as
// the design places them, the open dialog and the boxes. Qt's side is in
// platform/qt/, Win32's in platform/win32/; each calls the MainWindow it
// shows for START, Cancel (and Escape), dropped files and a close.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run_summary.h"

class MainWindow;

enum class BoxKind { Error, Warning };

class MainWindowView {
 public:
  virtual ~MainWindowView() = default;

  virtual void Show() = 0;
  // Closes the window as its close button does (asking the MainWindow).
  virtual void Close() = 0;

  // The open dialog, with the design's file name in its name box: the full
  // paths chosen, with the process left in their folder; nothing when
  // cancelled.
  virtual std::optional<std::vector<std::string>> ChooseFiles() = 0;
  virtual bool Normalise() const = 0;

  // The waiting list, drawn at once.
  virtual void SetWaiting(const std::vector<std::string>& paths) = 0;
  // Its last entry gone, and the window repainted at once.
  virtual void RemoveLastWaiting() = 0;

  // During a run START and the check box take no input (what reaches them
  // is dropped), Cancel does; the focus goes back to where it was after.
  virtual void SetRunning(bool running) = 0;
  // The run's share done and the file being read; the percentage in the
  // window's title too. A negative percentage: no run.
  virtual void ShowProgress(int percent, const std::string& text) = 0;
  virtual void ShowSummary(const RunSummary& summary, bool paraViewFound) = 0;

  virtual void ShowBox(const std::string& message, BoxKind kind) = 0;
  // Whether a run should be stopped for the window to close.
  virtual bool AskToStopRun() = 0;
};

// The toolkit's view of `window`.
std::unique_ptr<MainWindowView> MakeMainWindowView(MainWindow& window);
