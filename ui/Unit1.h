// The main window: a form with a picture, two credit lines, the START
// button, the "Normieren" check box, the list of waiting files and the
// open-file dialog. START asks for .xyz files and converts them.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "convert_files.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/open_dialog.h"

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* Owner);

  TOpenDialog* OpenDialog1 = Component<TOpenDialog>("OpenDialog1");
  TButton* START = Component<TButton>("START");
  TCheckBox* Normieren = Component<TCheckBox>("Normieren");
  TListBox* ListBox1 = Component<TListBox>("ListBox1");
  TImage* Image1 = Component<TImage>("Image1");
  TLabel* Label1 = Component<TLabel>("Label1");
  TLabel* Label2 = Component<TLabel>("Label2");

  void STARTClick(TObject* Sender);
  // Converts `files` as one run, as if they had been chosen in the dialog
  // with Normieren unticked: the files given on the command line.
  void ConvertGiven(const std::vector<std::string>& files);

 private:
  void Convert(const std::vector<std::string>& files, bool normalize);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  bool running_ = false;
  bool closeWhenStopped_ = false;
};

extern TForm1* Form1;

// The run STARTClick starts: the engine's ConvertFiles, on a worker thread
// while the window goes on painting, with OnFileConverted handed back to
// the window's thread; closing the window stops it at the next line. Kept
// in a variable so that the window can be tested with a stand-in that runs
// on cue (on the window's thread).
using TConversionRun = std::function<std::vector<quarnel::ConversionProblem>(
    std::span<const std::string> paths, bool normalize, const quarnel::FileConvertedHandler& OnFileConverted)>;
extern TConversionRun ConversionRun;
