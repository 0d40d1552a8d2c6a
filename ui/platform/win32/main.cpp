// The arguments come as UTF-16 and go on as UTF-8, as the window code takes
// all text; startup.h tells what they are.
#include <string>
#include <vector>

#include "startup.h"
#include "win32_text.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(quarnel::win32::Narrow(argv[i]));
  return QuarnelMain(arguments);
}
