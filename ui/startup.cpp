#include "startup.h"

#include "Unit1.h"

int QuarnelMain(const std::vector<std::string>& files) {
  try {
    Application->Initialize();
    Application->Title = "Quarnel";
    Application->CreateForm(Form1);
    if (!files.empty()) {
      TForm1* form = Form1;
      Application->Post([form, files] { form->ConvertGiven(files); });
    }
    Application->Run();
  } catch (const Exception& E) {
    Application->ShowException(E);
  } catch (...) {
    Application->ShowException(Exception(""));
  }
  return 0;
}
