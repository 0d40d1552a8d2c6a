// quarnel-convert as people really run it: several copies at once in one
// folder, stopped part-way, under a full disk or a file-size limit, with its
// output piped into a reader that quits, from a folder it cannot write, with
// odd names. Each situation has one strong check: every output is what a
// lone, undisturbed run writes, or the earlier file is there byte for byte,
// and nothing temporary is left in the folder.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "converter_launch.h"
#include "support/process.h"
#include "support/run_checks.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::Launch;
using testing::Outcome;
using testing::ReadFile;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;

const std::string kOldOutput = "an earlier result, kept byte for byte\r\n";

class SafeFilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(testing::TemporaryFilesLeft(dir_.path()), std::vector<std::string>{});
  }
  TempDir dir_;
};

TEST_F(SafeFilesTest, ConcurrentRunsInOneFolderEachWriteWhatALoneRunWrites) {
  constexpr int kFiles = 6;
  const auto named = [&](int k, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "f%d%s", k, extension);
    return dir_ / name;
  };
  const auto outputOf = [&](int k) { return named(k, ".vtk"); };
  std::vector<std::string> inputs;
  // What each file gives alone, plain and normalised.
  std::vector<std::string> plain, normalised;
  for (int k = 0; k < kFiles; ++k) {
    inputs.push_back(named(k, ".xyz"));
    WriteFile(inputs.back(), Points(20000 + 5000 * k, static_cast<unsigned>(k)));
    ASSERT_EQ(RunProcess(Convert({inputs.back()})).exitCode, 0);
    plain.push_back(ReadFile(outputOf(k)));
    ASSERT_EQ(RunProcess(Convert({"-n", inputs.back()})).exitCode, 0);
    normalised.push_back(ReadFile(outputOf(k)));
  }

  struct Timing {
    const char* name;
    std::chrono::milliseconds stagger;
    bool normalise;
    bool sameFile;  // every run converts f0, so all write one output
  };
  const Timing timings[] = {
      {"all at once", std::chrono::milliseconds(0), false, false},
      {"all at once, normalising", std::chrono::milliseconds(0), true, false},
      {"staggered", std::chrono::milliseconds(7), false, false},
      {"one output written by all", std::chrono::milliseconds(0), false, true},
      {"one output, staggered, normalising", std::chrono::milliseconds(3), true, true},
  };
  for (const Timing& t : timings) {
    SCOPED_TRACE(t.name);
    for (int k = 0; k < kFiles; ++k) fs::remove(outputOf(k));
    std::vector<std::unique_ptr<ChildProcess>> runs;
    for (int k = 0; k < kFiles; ++k) {
      std::vector<std::string> args{inputs[t.sameFile ? 0 : k]};
      if (t.normalise) args.insert(args.begin(), "-n");
      runs.push_back(std::make_unique<ChildProcess>(Convert(args)));
      std::this_thread::sleep_for(t.stagger);
    }
    for (auto& run : runs) {
      const Outcome outcome = run->Wait();
      EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    }
    const auto& expected = t.normalise ? normalised : plain;
    for (int k = 0; k < (t.sameFile ? 1 : kFiles); ++k) {
      EXPECT_TRUE(ReadFile(outputOf(k)) == expected[static_cast<std::size_t>(k)]) << outputOf(k);
    }
  }

  // Two at a time over all files, as `xargs -P2` runs a script's work.
  for (int k = 0; k < kFiles; ++k) fs::remove(outputOf(k));
  const std::string command = "ls " + dir_.path().string() + "/*.xyz | xargs -P2 -n1 " +
                              QUARNEL_CONVERT_PATH;
  Launch xargs;
  xargs.args = {"/bin/sh", "-c", command};
  ASSERT_EQ(RunProcess(xargs).exitCode, 0);
  for (int k = 0; k < kFiles; ++k) {
    EXPECT_TRUE(ReadFile(outputOf(k)) == plain[static_cast<std::size_t>(k)]) << outputOf(k);
  }
}

TEST_F(SafeFilesTest, StoppedPartWayKeepsTheEarlierOutputAndFinishedOnes) {
  WriteFile(dir_ / "big.xyz", Points(2000000, 1));
  WriteFile(dir_ / "first.xyz", "1 2 3\n");
  WriteFile(dir_ / "last.xyz", "4 5 6\n");
  struct Stop {
    int signal;
    int exitCode;  // -1: ended by the signal itself
  };
  const Stop stops[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGKILL, -1}};
  for (const Stop& stop : stops) {
    SCOPED_TRACE(strsignal(stop.signal));
    WriteFile(dir_ / "big.vtk", kOldOutput);
    fs::remove(dir_ / "first.vtk");
    fs::remove(dir_ / "last.vtk");
    // last first, then big (stopped), and first never.
    ChildProcess run(Convert({"-n", dir_ / "first.xyz", dir_ / "big.xyz", dir_ / "last.xyz"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Well into big.xyz: its minimum search and a part of its conversion.
    while (run.BytesRead() < 80'000'000 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.Signal(stop.signal);
    const Outcome outcome = run.Wait();
    if (stop.exitCode < 0) {
      EXPECT_EQ(outcome.signal, stop.signal);
    } else {
      EXPECT_EQ(outcome.exitCode, stop.exitCode);
      EXPECT_NE(outcome.err.find("big.xyz: interrupted"), std::string::npos) << outcome.err;
    }
    EXPECT_EQ(ReadFile(dir_ / "big.vtk"), kOldOutput);
    EXPECT_TRUE(testing::ShapeOf(ReadFile(dir_ / "last.vtk")).fault.empty());
    EXPECT_FALSE(fs::exists(dir_ / "first.vtk"));
    EXPECT_EQ(testing::TemporaryFilesLeft(dir_.path()), std::vector<std::string>{});
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path())) ++entries;
    EXPECT_EQ(entries, 5u);  // three inputs, big.vtk, last.vtk
  }
}

// A signal the caller had ignored (nohup) stays ignored: the run ends as
// if none had come.
TEST_F(SafeFilesTest, SignalsIgnoredByTheCallerStayIgnored) {
  WriteFile(dir_ / "big.xyz", Points(1000000, 3));
  WriteFile(dir_ / "big.vtk", kOldOutput);
  Launch launch = Convert({dir_ / "big.xyz"});
  launch.ignoredSignals = {SIGHUP, SIGINT};
  ChildProcess run(launch);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (run.BytesRead() < 10'000'000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.Signal(SIGHUP);
  run.Signal(SIGINT);
  const Outcome outcome = run.Wait();
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(testing::ShapeOf(ReadFile(dir_ / "big.vtk")).pointLines.size(), 1000000u);
}

// With standard output closed, no output file takes its number: the -v line
// goes nowhere, not into the output.
TEST_F(SafeFilesTest, ClosedStandardOutputIsNoFileOfTheRun) {
  WriteFile(dir_ / "a.xyz", "1 2 3\n");
  Launch launch = Convert({"-v", dir_ / "a.xyz"});
  launch.stdoutClosed = true;
  const Outcome outcome = RunProcess(launch);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(testing::ShapeOf(ReadFile(dir_ / "a.vtk")).fault, "");
}

// Runs over a small and a large input where writing the large output
// fails: the small one converts, the large one keeps its earlier file.
void ExpectWriteFailureKeepsTheEarlierFile(const std::string& folder, Launch launch,
                                           const std::string& problem) {
  WriteFile(folder + "/small.xyz", "1 2 3\n");
  WriteFile(folder + "/large.xyz", Points(20000, 2));
  WriteFile(folder + "/large.vtk", kOldOutput);
  launch.args.push_back(folder + "/large.xyz");
  launch.args.push_back(folder + "/small.xyz");
  const Outcome outcome = RunProcess(launch);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.err.find("large.xyz: "), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find(problem), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("large.vtk was left as it was"), std::string::npos) << outcome.err;
  EXPECT_EQ(ReadFile(folder + "/large.vtk"), kOldOutput);
  EXPECT_TRUE(testing::ShapeOf(ReadFile(folder + "/small.vtk")).fault.empty());
  EXPECT_EQ(testing::TemporaryFilesLeft(folder), std::vector<std::string>{});
}

TEST_F(SafeFilesTest, FullDisk) {
  const std::string disk = dir_ / "disk";
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
  }
  ExpectWriteFailureKeepsTheEarlierFile(disk, Convert({}), "No space left on device");
  ::umount(disk.c_str());
}

TEST_F(SafeFilesTest, FileSizeLimit) {
  Launch launch = Convert({});
  launch.fileSizeLimit = 200000;
  ExpectWriteFailureKeepsTheEarlierFile(dir_.path().string(), launch, "File too large");
}

TEST_F(SafeFilesTest, StandardOutputClosedEarlyStillConvertsEveryFile) {
  for (const char* name : {"a", "b", "c"}) WriteFile(dir_ / (std::string(name) + ".xyz"), "1 2 3\n");
  Launch launch = Convert({"-v", dir_ / "a.xyz", dir_ / "b.xyz", dir_ / "c.xyz"});
  launch.stdoutToClosedPipe = true;
  const Outcome outcome = RunProcess(launch);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.err.find("cannot write to standard output: Broken pipe"), std::string::npos)
      << outcome.err;
  for (const char* name : {"a", "b", "c"}) {
    EXPECT_TRUE(testing::ShapeOf(ReadFile(dir_ / (std::string(name) + ".vtk"))).fault.empty());
  }
}

TEST_F(SafeFilesTest, WorksFromAFolderItCannotWrite) {
  // As cron or a service starts it: the working directory is not writable,
  // the output's folder is.
  WriteFile(dir_ / "a.xyz", "1 2 3\n");
  const std::string locked = dir_ / "locked";
  fs::create_directory(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  Launch launch = Convert({"-n", dir_ / "a.xyz"});
  launch.workingDirectory = locked;
  if (::geteuid() == 0) {
    // Root writes anywhere: run as nobody, who may write the data folder.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
    launch.user = 65534;
  }
  const Outcome outcome = RunProcess(launch);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(testing::ShapeOf(ReadFile(dir_ / "a.vtk")).pointLines,
            std::vector<std::string>{"0.000000 0.000000 3.000000"});
}

TEST_F(SafeFilesTest, TyposAndOddNames) {
  WriteFile(dir_ / "survey.vtk", kOldOutput);
  struct Case {
    std::string path;
    std::string message;  // the whole of stderr
  };
  const Case cases[] = {
      // A typo never empties the good output of the same name.
      {"survey.xzy",
       "quarnel-convert: survey.xzy: cannot open input: No such file or directory; survey.vtk "
       "was left as it was\n"},
      // Control characters are shown escaped, on one line.
      {"new\nline\x1b[31m.xyz",
       "quarnel-convert: new\\nline\\x1b[31m.xyz: cannot open input: No such file or "
       "directory; no output was written\n"},
      // So are C1 controls (CSI) and direction overrides in UTF-8; a name
      // that is not UTF-8 shows as Latin-1.
      {"a\xC2\x9B" "31m\xE2\x80\xAE" "b\xC3\xB6.xyz",
       "quarnel-convert: a\\x9b31m\\u202eb\xC3\xB6.xyz: cannot open input: No such file or "
       "directory; no output was written\n"},
      {"b\xF6\x9B" "31m.xyz",
       "quarnel-convert: b\xC3\xB6\\x9b31m.xyz: cannot open input: No such file or "
       "directory; no output was written\n"},
      // A pattern that matched nothing leaves no file of its name.
      {"*.xyz",
       "quarnel-convert: *.xyz: cannot open input: No such file or directory; no output was "
       "written\n"},
  };
  for (const Case& c : cases) {
    Launch launch = Convert({c.path});
    launch.workingDirectory = dir_.path();
    const Outcome outcome = RunProcess(launch);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, c.message);
  }
  EXPECT_EQ(ReadFile(dir_ / "survey.vtk"), kOldOutput);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_.path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"survey.vtk"});
}

}  // namespace
}  // namespace quarnel
