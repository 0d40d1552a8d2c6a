// The main window on the Win32 API: a ScrollingWindow with the design's
// controls, each a member made from its design row.
#pragma once

#include <windows.h>
#include <shobjidl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main_window_view.h"
#include "handles.h"
#include "scrolling_window.h"

class Win32MainWindowView final : public MainWindowView {
 public:
  explicit Win32MainWindowView(MainWindow& window);

  void Show() override;
  void Close() override;
  std::optional<std::vector<std::string>> ChooseFiles() override;
  bool Normalise() const override;
  void SetWaiting(const std::vector<std::string>& paths) override;
  void RemoveLastWaiting() override;
  void SetRunning(bool running) override;
  void ShowProgress(int percent, const std::string& text) override;
  void ShowSummary(const RunSummary& summary, bool paraViewFound) override;
  void ShowBox(const std::string& message, BoxKind kind) override;
  bool AskToStopRun() override;

 private:
  HWND Place(const ControlDesign& row, const wchar_t* windowClass, DWORD style, std::string_view text = {});
  void Command(HWND control, WORD code, WORD id);
  void Notify(const NMHDR& header);

  MainWindow& window_;
  ScrollingWindow frame_;
  HWND startButton_ = nullptr;
  HWND normaliseBox_ = nullptr;
  HWND waitingList_ = nullptr;
  HWND cancelButton_ = nullptr;
  HWND progressBar_ = nullptr;
  HWND progressText_ = nullptr;
  HWND summary_ = nullptr;
  HWND summaryLinks_ = nullptr;
  // The window's button on the task bar, which shows the run's progress.
  ComPtr<ITaskbarList3> taskbar_;
  RunSummary shown_;
  bool startHadFocus_ = false;
};
