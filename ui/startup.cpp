#include "startup.h"

#include "Unit1.h"

int QuarnelMain() {
  try {
    Application->Initialize();
    Application->Title = "Quarnel";
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const Exception& E) {
    Application->ShowException(E);
  } catch (...) {
    Application->ShowException(Exception(""));
  }
  return 0;
}
