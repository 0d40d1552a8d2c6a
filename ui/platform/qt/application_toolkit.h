// The toolkit's side of the application object: Qt's application.
#pragma once

#include <QApplication>

#include <string>

#include "application.h"

// Qt is started with a program name of ours, never with the process's
// arguments.
struct TApplication::Toolkit {
  int argc = 1;
  std::string programName = "quarnel";
  char* argv[2] = {programName.data(), nullptr};
  QApplication application{argc, argv};
};
