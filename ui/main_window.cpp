#include "main_window.h"

#include <cstdio>

#include "path_parts.h"
#include "platform/desktop.h"
#include "problems_text.h"

namespace {

// The window's state for the life of a run: marked running, the controls
// switched, and back when the run is over, whether it returned or threw.
class RunningState {
 public:
  RunningState(bool& running, MainWindowView& view) : running_(running), view_(view) {
    running_ = true;
    view_.SetRunning(true);
  }
  ~RunningState() {
    view_.SetRunning(false);
    view_.ShowProgress(-1, {});
    running_ = false;
  }
  RunningState(const RunningState&) = delete;
  RunningState& operator=(const RunningState&) = delete;

 private:
  bool& running_;
  MainWindowView& view_;
};

}  // namespace

MainWindow::MainWindow(ConversionRun run) : run_(std::move(run)), view_(MakeMainWindowView(*this)) {}

MainWindow::~MainWindow() = default;

void MainWindow::Start() {
  if (running_) return;
  std::optional<std::vector<std::string>> files = view_->ChooseFiles();
  if (!files) return;
  Convert(*files, view_->Normalise());
}

void MainWindow::ConvertGiven(const std::vector<std::string>& files) {
  if (running_ || files.empty()) return;
  // Listed, converted and told as the dialog gives them: in full.
  std::vector<std::string> absolute;
  for (const std::string& file : files) absolute.push_back(AbsolutePath(file));
  Convert(absolute, view_->Normalise());
}

void MainWindow::Cancel() {
  if (running_) stop_ = true;
}

bool MainWindow::MayClose() {
  if (!running_) return true;
  if (closeWhenStopped_ || !view_->AskToStopRun()) return false;
  // The run may have ended while the question was open.
  if (!running_) return true;
  stop_ = true;
  closeWhenStopped_ = true;
  return false;
}

void MainWindow::Convert(const std::vector<std::string>& files, bool normalise) {
  view_->SetWaiting(files);
  stop_ = false;
  RunReport report{.files = files.size()};
  RunProgress progress(FileSizes(files), normalise);
  const auto showProgress = [&] { view_->ShowProgress(progress.Percent(), progress.Text(files)); };
  const RunEvents events{
      .fileConverted =
          [&](std::int32_t position) {
            ++report.finished;
            progress.FileConverted(position);
            view_->RemoveLastWaiting();
            showProgress();
          },
      .progress =
          [&](const quarnel::ReadProgress& read) {
            progress.Read(read);
            showProgress();
          },
      .minima = [&](double minX, double minY) { report.shift = std::pair{minX, minY}; },
      .outputWritten = [&](std::int32_t, const std::string& output) { report.outputs.push_back(output); },
  };
  {
    const RunningState state(running_, *view_);
    showProgress();
    report.outcome = run_(files, normalise, events, stop_);
  }
  Report(report);
}

void MainWindow::Report(const RunReport& report) {
  const RunOutcome& outcome = report.outcome;
  // The stopped file is told in the summary, not as a problem.
  std::span<const quarnel::ConversionProblem> problems = outcome.problems;
  if (StopProblem(outcome)) problems = problems.first(problems.size() - 1);
  if (closeWhenStopped_) {
    // The window goes: what went wrong before the stop is told on standard
    // error.
    if (!problems.empty() || !outcome.warnings.empty()) {
      std::fprintf(stderr, "%s\n", ProblemsText(problems, outcome.warnings).c_str());
    }
    view_->Close();
    return;
  }
  view_->ShowSummary(SummaryOf(report), ParaViewFound());
  // Problems with single files, with the warnings, in one box after the
  // run; warnings alone in a box of their own, as they may mean the cloud
  // is not what its file holds. Advice about the output's numbers is in the
  // summary only.
  const std::vector<quarnel::InputWarning> warnings = BoxedWarnings(outcome);
  if (!problems.empty()) {
    view_->ShowBox(ProblemsText(problems, warnings), BoxKind::Error);
  } else if (!warnings.empty()) {
    view_->ShowBox(ProblemsText({}, warnings), BoxKind::Warning);
  }
}
