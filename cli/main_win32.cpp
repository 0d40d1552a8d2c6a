// The Windows entry point: the arguments come as UTF-16 and go on in
// UTF-8; the console shows UTF-8 text, and the progress line's escape
// sequences, as a terminal does.
#include <windows.h>

#include <string>
#include <vector>

#include "converter_main.h"
#include "win32_text.h"

int wmain(int argc, wchar_t** argv) {
  ::SetConsoleOutputCP(CP_UTF8);
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (DWORD mode = 0; ::GetConsoleMode(error, &mode)) {
    ::SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(quarnel::win32::Narrow(argv[i]));
  return quarnel::cli::ConverterMain(arguments);
}
