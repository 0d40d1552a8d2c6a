// The open-file dialog. Execute shows it modally and, when the user confirms,
// fills Files with the full path of every chosen file and makes their folder
// the current directory.
#pragma once

#include <string>
#include <vector>

#include "component.h"
#include "native_handles.h"
#include "open_options.h"

class TOpenDialog : public TComponent {
 public:
  TOpenDialog(TComponent* Owner, NativeWindow* parentWindow) : TComponent(Owner), parentWindow_(parentWindow) {}

  bool Execute();

  std::string FileName;
  std::string Filter;
  TOpenOptions Options = 0;
  std::vector<std::string> Files;

 private:
  NativeWindow* parentWindow_;
};
