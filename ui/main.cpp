// Every argument is a file to convert, as the file manager hands them over
// ("Open with"): the window comes up and converts them as one run. None is
// ever handed to the toolkit.
#include <string>
#include <vector>

#include "platform/application.h"
#include "startup.h"

int main(int argc, char** argv) {
  TApplication application;
  return QuarnelMain(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
