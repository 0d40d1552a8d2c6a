// The window program; start-up.h tells what the arguments are.
#include <string>
#include <vector>

#include "startup.h"

int main(int argc, char** argv) {
  return QuarnelMain(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
