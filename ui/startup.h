// The program's start-up: `--help` and `--version` are answered on standard
// output without a window; every other argument is a file to convert, as
// the file manager hands them over ("Open with"). The window comes up,
// converts the files given (if any) as one run, and runs until it is
// closed. Always returns 0.
#pragma once

#include <string>
#include <vector>

int QuarnelMain(const std::vector<std::string>& arguments = {});

// What the arguments ask for: files to convert, or a text to print instead
// of starting the window (`--` ends the options: what follows is files).
struct StartRequest {
  std::vector<std::string> files = {};
  std::string printed = {};
};
StartRequest ReadArguments(const std::vector<std::string>& arguments);
