// The main window's behaviour, over the toolkit's view of it: START asks for
// files and converts them (so do files dropped on the window or given on the
// command line), the waiting list empties from the bottom as files finish,
// progress shows as the run reads, Cancel or a confirmed close stops the run
// at its next line, and a summary tells what the run did.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conversion_run.h"
#include "main_window_view.h"
#include "run_progress.h"

class MainWindow {
 public:
  explicit MainWindow(ConversionRun run = ConvertOnWorker);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  MainWindowView& View() { return *view_; }

  // START: the dialog, then the run over the files chosen.
  void Start();
  // Converts `files` as one run, as if chosen in the dialog: the files
  // given on the command line or dropped on the window.
  void ConvertGiven(const std::vector<std::string>& files);
  // Cancel and Escape: the run stops at its next line.
  void Cancel();
  // Asked before the window closes; during a run, whether to stop it: the
  // window then closes once the run has stopped.
  bool MayClose();

  bool Running() const { return running_; }

 private:
  void Convert(const std::vector<std::string>& files, bool normalise);
  void Report(const RunReport& report);

  ConversionRun run_;
  std::unique_ptr<MainWindowView> view_;
  std::atomic<bool> stop_{false};
  bool running_ = false;
  bool closeWhenStopped_ = false;
};
