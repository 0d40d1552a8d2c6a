#include "Unit1.h"

#include "Unit1_design.h"
#include "problems_text.h"

TForm1* Form1 = nullptr;

namespace {
// The warnings of the last run, told along with its problems.
std::vector<quarnel::InputWarning> LastRunWarnings;
}  // namespace

TConversionRun ConversionRun = [](std::span<const std::string> paths, bool normalize,
                                  const quarnel::FileConvertedHandler& OnFileConverted) {
  quarnel::ConvertOptions options;
  options.warnings = &LastRunWarnings;
  return quarnel::ConvertFiles(paths, normalize, OnFileConverted, options);
};

namespace {
const PublishedMethod TForm1Methods[] = {
    {"STARTClick", &InvokePublished<TForm1, &TForm1::STARTClick>},
};
}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner, TForm1Design, TForm1Methods) {}

void TForm1::STARTClick(TObject* /*Sender*/) {
  OpenDialog1->FileName = "*.xyz";
  if (!OpenDialog1->Execute()) return;
  Form1->Refresh();
  ListBox1->Items = OpenDialog1->Files;
  const bool normalize = Normieren->Checked();
  LastRunWarnings.clear();
  const std::vector<quarnel::ConversionProblem> problems =
      ConversionRun(OpenDialog1->Files, normalize, [this](std::int32_t /*position*/) {
        ListBox1->Items.Delete(ListBox1->Items.Count() - 1);
        Form1->Refresh();
      });
  // What went wrong with single files is told once, after the run, with the
  // warnings; warnings alone (lines skipped, decimal commas) in a box of
  // their own, as they may mean the cloud is not what its file holds.
  if (!problems.empty()) {
    Application->ShowException(Exception(ProblemsText(problems, LastRunWarnings)));
  } else if (!LastRunWarnings.empty()) {
    Application->ShowWarning(ProblemsText({}, LastRunWarnings));
  }
}
