// Runs a program as a real process, the way users and scripts start it:
// with its own working directory, limits, user, and standard output that
// may be a file or a pipe nobody reads. Its output and errors go to files,
// so that neither can fill a pipe and stall it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quarnel::testing {

struct Launch {
  std::vector<std::string> args;  // the program first
  std::string workingDirectory;   // empty: this process's
  std::optional<rlim_t> fileSizeLimit;
  // Switch to this user, and its group of the same number (needs root);
  // programs under folders it may not enter are run from a copy it can.
  std::optional<uid_t> user;
  std::vector<gid_t> groups;      // the user's supplementary groups
  bool stdoutToClosedPipe = false;
  bool stdoutClosed = false;       // no descriptor 1 at all (">&-")
  std::vector<int> ignoredSignals;  // ignored when the program starts (nohup)
};

struct Outcome {
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;     // the signal that ended it, or 0
  std::string out;
  std::string err;
};

class ChildProcess {
 public:
  explicit ChildProcess(const Launch& launch);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  [[nodiscard]] pid_t pid() const { return pid_; }
  // Bytes the process has read so far, as the kernel counts them.
  [[nodiscard]] std::uint64_t BytesRead() const;
  void Signal(int signal) const;
  Outcome Wait();

 private:
  pid_t pid_ = -1;
  std::string captureFolder_;  // also holds the copies of programs for another user
  bool waited_ = false;
};

// Starts, waits, and returns the outcome.
Outcome RunProcess(const Launch& launch);

}  // namespace quarnel::testing
