/*
 * Runs a program in a forked child whose output lands in files of a fresh temporary folder. The
 * constructor prepares folder, program copies and argument array, then forks; the child sets up
 * descriptors, signals, limit, user and directory in that order and executes the program. Wait()
 * reaps the child and reads the files back, and the destructor kills a child not yet waited for
 * and deletes the folder. Call Wait() once, and BytesRead() or Signal() before it, while the
 * process number is still the child's.
 */
#include "process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "temp_dir.h"

namespace quarnel::testing {
namespace fs = std::filesystem;

ChildProcess::ChildProcess(const Launch& launch) {
  std::string pattern = (fs::temp_directory_path() / "quarnel-capture-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  captureFolder_ = pattern;
  const std::string outPath = captureFolder_ + "/out";
  const std::string errPath = captureFolder_ + "/err";

  int pipeEnds[2] = {-1, -1};
  if (launch.stdoutToClosedPipe && ::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  // Another user may not reach the build folder (a clone in root's home or
  // in a private temporary folder): the programs (the converter, an
  // emulator's target) run from copies in the capture folder, opened up
  // for entering only.
  std::vector<std::string> args = launch.args;
  if (launch.user) {
    ::chmod(captureFolder_.c_str(), 0711);
    // Looks at every argument, not just the first, because an emulator gets its target as a later
    // one. Options and plain data files pass through unchanged; the index in the name keeps copies
    // apart.
    for (std::size_t i = 0; i < args.size(); ++i) {
      std::error_code error;
      const auto status = fs::status(args[i], error);
      if (error || !fs::is_regular_file(status) ||
          (status.permissions() & fs::perms::owner_exec) == fs::perms::none) {
        continue;
      }
      const std::string copy = captureFolder_ + "/program" + std::to_string(i);
      fs::copy_file(args[i], copy);
      fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
      args[i] = copy;
    }
  }
  // Built before the fork, since allocating memory in the child is not async-signal-safe. The
  // pointers refer into `args`, which must not change from here on.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only async-signal-safe calls from here on.
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = launch.stdoutToClosedPipe ? pipeEnds[1]
                                              : ::open(outPath.c_str(), O_WRONLY | O_CREAT, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (launch.stdoutToClosedPipe) ::close(pipeEnds[0]);
    if (launch.stdoutClosed) ::close(1);
    // Signals the test runner ignores must reach the program as in a shell.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    // Comes after the defaults above, so a listed SIGPIPE stays ignored; execv keeps ignored
    // signals ignored.
    for (const int signal : launch.ignoredSignals) ::signal(signal, SIG_IGN);
    if (launch.fileSizeLimit) {
      // Soft and hard limit are equal. The captured output counts as well: a write past the limit
      // raises SIGXFSZ, or fails with EFBIG when that signal is ignored.
      const rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    // Groups first and the user last, because after setuid the process may no longer change its
    // groups. The capture files are already open by now, so the new user needs no write access to
    // their folder.
    if (launch.user && (::setgroups(launch.groups.size(), launch.groups.data()) != 0 ||
                        ::setgid(*launch.user) != 0 ||
                        ::setuid(*launch.user) != 0)) {
      ::_exit(126);
    }
    // Done as the new user, so that user must be able to enter the folder. A relative program path
    // is looked up from here.
    if (!launch.workingDirectory.empty() && ::chdir(launch.workingDirectory.c_str()) != 0) {
      ::_exit(126);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (launch.stdoutToClosedPipe) {
    // Nobody will read: the first write of the program meets a closed pipe.
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
  }
}

ChildProcess::~ChildProcess() {
  if (!waited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(captureFolder_, ignored);
}

std::uint64_t ChildProcess::BytesRead() const {
  std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
  std::string key;
  std::uint64_t value = 0;
  // Each line is a name with a colon and a number, such as "rchar: 4096". A file that cannot be
  // opened gives 0.
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

void ChildProcess::Signal(int signal) const { ::kill(pid_, signal); }

Outcome ChildProcess::Wait() {
  Outcome outcome;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Keeps the destructor from signalling a number the system may since have given to another
  // process.
  waited_ = true;
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.out = ReadFile(captureFolder_ + "/out");
  outcome.err = ReadFile(captureFolder_ + "/err");
  return outcome;
}

Outcome RunProcess(const Launch& launch) {
  ChildProcess child(launch);
  return child.Wait();
}

}  // namespace quarnel::testing
