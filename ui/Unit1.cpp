#include "Unit1.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <utility>

#include "Unit1_design.h"
#include "platform/background_run.h"
#include "problems_text.h"

TForm1* Form1 = nullptr;

namespace {
// The warnings of the last run, told along with its problems.
std::vector<quarnel::InputWarning> LastRunWarnings;
// Set when the window is closed during a run: the run stops at its next
// line, dropping the output it was writing.
std::atomic<bool> StopRun{false};
}  // namespace

TConversionRun ConversionRun = [](std::span<const std::string> paths, bool normalize,
                                  const quarnel::FileConvertedHandler& OnFileConverted) {
  quarnel::ConvertOptions options;
  options.warnings = &LastRunWarnings;
  options.cancel = &StopRun;
  std::vector<quarnel::ConversionProblem> problems;
  TBackgroundRun run;
  run.Execute([&] {
    problems = quarnel::ConvertFiles(
        paths, normalize,
        [&](std::int32_t position) { run.Queue([&OnFileConverted, position] { OnFileConverted(position); }); },
        options);
  }, StopRun);
  return problems;
};

namespace {
const PublishedMethod TForm1Methods[] = {
    {"STARTClick", &InvokePublished<TForm1, &TForm1::STARTClick>},
};

// While a run goes on, START and Normieren take no input: what reaches them
// is dropped, not kept for later. The focus goes back to START if it had it.
class InputPause {
 public:
  InputPause(TButton& start, TCheckBox& normieren)
      : start_(start), normieren_(normieren), startFocused_(start.Focused()) {
    start_.SetEnabled(false);
    normieren_.SetEnabled(false);
  }
  ~InputPause() {
    start_.SetEnabled(true);
    normieren_.SetEnabled(true);
    if (startFocused_) start_.SetFocus();
  }
  InputPause(const InputPause&) = delete;
  InputPause& operator=(const InputPause&) = delete;

 private:
  TButton& start_;
  TCheckBox& normieren_;
  bool startFocused_;
};

// Marks the form running for the life of the run, and calls `ended` once the
// run is over, whether it returned or threw.
class RunMark {
 public:
  RunMark(bool& running, std::function<void()> ended) : running_(running), ended_(std::move(ended)) {
    running_ = true;
  }
  ~RunMark() {
    running_ = false;
    ended_();
  }
  RunMark(const RunMark&) = delete;
  RunMark& operator=(const RunMark&) = delete;

 private:
  bool& running_;
  std::function<void()> ended_;
};
}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner, TForm1Design, TForm1Methods) {
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

// Closing the window during a run stops the run; the window closes (and the
// program ends) once it has stopped, with the outputs finished so far kept.
void TForm1::FormCloseQuery(TObject* /*Sender*/, bool& CanClose) {
  if (!running_) return;
  StopRun = true;
  closeWhenStopped_ = true;
  CanClose = false;
}

void TForm1::STARTClick(TObject* /*Sender*/) {
  if (running_) return;
  OpenDialog1->FileName = "*.xyz";
  if (!OpenDialog1->Execute()) return;
  Form1->Refresh();
  Convert(OpenDialog1->Files, Normieren->Checked());
}

void TForm1::ConvertGiven(const std::vector<std::string>& files) {
  if (running_ || files.empty()) return;
  Convert(files, false);
}

void TForm1::Convert(const std::vector<std::string>& files, bool normalize) {
  ListBox1->Items = files;
  LastRunWarnings.clear();
  StopRun = false;
  std::vector<quarnel::ConversionProblem> problems;
  {
    // The mark ends last: the controls take input again before a window
    // closed during the run goes.
    const RunMark mark(running_, [this] {
      if (closeWhenStopped_) Close();
    });
    const InputPause pause(*START, *Normieren);
    problems = ConversionRun(files, normalize, [this](std::int32_t /*position*/) {
      ListBox1->Items.Delete(ListBox1->Items.Count() - 1);
      Form1->Refresh();
    });
  }
  // A window closed during the run shows nothing more; what went wrong
  // before the stop is still told, on standard error.
  if (closeWhenStopped_) {
    if (!problems.empty()) std::fprintf(stderr, "%s\n", ProblemsText(problems, LastRunWarnings).c_str());
    return;
  }
  // What went wrong with single files is told once, after the run, with the
  // warnings; warnings alone (lines skipped, decimal commas) in a box of
  // their own, as they may mean the cloud is not what its file holds.
  if (!problems.empty()) {
    Application->ShowException(Exception(ProblemsText(problems, LastRunWarnings)));
  } else if (!LastRunWarnings.empty()) {
    Application->ShowWarning(ProblemsText({}, LastRunWarnings));
  }
}
