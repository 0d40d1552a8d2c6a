// The open-file dialog. Execute shows it modally and, when the user confirms,
// fills Files with the full path of every chosen file and makes their folder
// the current directory.
#pragma once

#include <string>
#include <vector>

#include "component.h"
#include "open_options.h"

class QWidget;

class TOpenDialog : public TComponent {
 public:
  TOpenDialog(TComponent* Owner, QWidget* parentWindow) : TComponent(Owner), parentWindow_(parentWindow) {}

  bool Execute();

  std::string FileName;
  std::string Filter;
  TOpenOptions Options = 0;
  std::vector<std::string> Files;

 private:
  QWidget* parentWindow_;
};
