// Every argument is a file to convert, as the shell hands them over ("Open
// with"): the window comes up and converts them as one run. The arguments
// come as UTF-16 and go on as UTF-8, as the window code takes all text.
#include <string>
#include <vector>

#include "platform/application.h"
#include "startup.h"
#include "win32_text.h"

int wmain(int argc, wchar_t** argv) {
  TApplication application;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) files.push_back(quarnel::win32::Narrow(argv[i]));
  return QuarnelMain(files);
}
