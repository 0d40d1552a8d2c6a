// The program's start-up: set up the application object, create the main
// window, convert the files given (if any) as one run once the window is
// up, and run until the window is closed. Always returns 0.
#pragma once

#include <string>
#include <vector>

int QuarnelMain(const std::vector<std::string>& files = {});
