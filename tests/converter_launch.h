// quarnel-convert as the process-level tests start it, and point files of
// any size for it.
#pragma once

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace quarnel {

// `lines` point lines, different for every seed.
inline std::string Points(int lines, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> digits(0, 999999);
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += std::to_string(540000 + digits(random) % 1000) + "." + std::to_string(digits(random)) +
            " " + std::to_string(5514000 + digits(random) % 1000) + ".25 " +
            std::to_string(digits(random) % 2000) + ".5\n";
  }
  return text;
}

// The converter and its arguments; in a cross build the converter's path
// comes after the emulator's command.
inline testing::Launch Convert(const std::vector<std::string>& args) {
  testing::Launch launch;
  std::istringstream command(QUARNEL_CONVERT_PATH);
  for (std::string word; command >> word;) launch.args.push_back(word);
  launch.args.insert(launch.args.end(), args.begin(), args.end());
  return launch;
}

}  // namespace quarnel
