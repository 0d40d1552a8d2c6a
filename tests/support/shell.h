// A command line run through the system's shell (sh, or cmd.exe), as a
// user types it: its standard output (and whatever it joins to it) and its
// exit status.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace quarnel::testing {

struct ShellResult {
  int status = -1;  // -1 when it did not exit by itself
  std::string out;
};

inline ShellResult RunShell(const std::string& command) {
  ShellResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> chunk{};
  while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) {
    result.out.append(chunk.data(), n);
  }
  const int status = ::pclose(pipe);
#ifdef _WIN32
  result.status = status;  // the exit code itself
#else
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return result;
}

}  // namespace quarnel::testing
