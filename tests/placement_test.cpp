// How an output takes the place of the earlier one, with real processes on
// real file systems: its data on the disk before a power cut can catch it,
// into the folder the run opened even when that folder's path is swapped
// for a link, with the rights of the file it replaces (and never over a
// file the user may not write), from a FIFO whose writer comes late, and on
// exFAT, where named stand-ins that a killed run left are cleaned up. Each
// situation has one strong check.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ascii_case.h"
#include "converter_launch.h"
#include "file_policy.h"
#include "stand_ins.h"
#include "support/mounted_image.h"
#include "support/process.h"
#include "support/run_checks.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::Launch;
using testing::MountedImage;
using testing::Outcome;
using testing::ReadFile;
using testing::RunProcess;
using testing::Shell;
using testing::TempDir;
using testing::WriteFile;

const std::string kOldOutput = "an earlier result, kept byte for byte\r\n";
constexpr uid_t kNobody = 65534;  // and nogroup, its group of the same number
constexpr gid_t kUsers = 100;

std::size_t PointsIn(const std::string& path) {
  return testing::ShapeOf(ReadFile(path)).pointLines.size();
}

// Waits until the run has read `bytes` (or a minute went by).
void AwaitRead(const ChildProcess& run, std::uint64_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (run.BytesRead() < bytes && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// An extended attribute's value, or "(none)".
std::string Attribute(const std::string& path, const char* name) {
  char value[4096];
  const ssize_t n = ::lgetxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

class PlacementTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(testing::TemporaryFilesLeft(dir_.path()), std::vector<std::string>{});
  }
  static bool IsRoot() { return ::geteuid() == 0; }
  TempDir dir_;
};

TEST_F(PlacementTest, FifoInputWaitsForItsWriter) {
  WriteFile(dir_ / "real.xyz", Points(2000, 5));
  ASSERT_EQ(::mkfifo((dir_ / "p.xyz").c_str(), 0600), 0);
  WriteFile(dir_ / "p.vtk", kOldOutput);

  // The writer comes after the converter has opened the FIFO: its lines
  // are the output, not the nothing that was there at the start.
  Launch writer;
  // (Given up after a while, should no reader ever come.)
  writer.args = {"/bin/sh", "-c", "sleep 0.2; timeout 20 sh -c 'cat real.xyz > p.xyz'"};
  writer.workingDirectory = dir_.path();
  ChildProcess late(writer);
  const Outcome outcome = RunProcess(Convert({dir_ / "p.xyz"}));
  late.Wait();
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(PointsIn(dir_ / "p.vtk"), 2000u);

  // Nobody comes: a stop ends the wait, and the output stays.
  WriteFile(dir_ / "p.vtk", kOldOutput);
  ChildProcess waiting(Convert({dir_ / "p.xyz"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  waiting.Signal(SIGINT);
  const Outcome stopped = waiting.Wait();
  EXPECT_EQ(stopped.exitCode, 130) << stopped.err;
  EXPECT_NE(stopped.err.find("p.xyz: interrupted"), std::string::npos) << stopped.err;
  EXPECT_EQ(ReadFile(dir_ / "p.vtk"), kOldOutput);
}

// The power is cut (the file system shut down, its log kept) right after
// the run: the output is the earlier file or the new one, never empty.
TEST_F(PlacementTest, PowerCutLeavesTheOldOutputOrTheNew) {
  const std::string disk = dir_ / "xfs";
  MountedImage xfs(MountedImage::Kind::Xfs, dir_ / "xfs.img", disk);
  if (!xfs.mounted()) GTEST_SKIP() << "no XFS image can be mounted here: " << xfs.why();
  const std::string cloud = Points(300000, 7);
  fs::create_directory(dir_ / "alone");
  WriteFile(dir_ / "alone/cloud.xyz", cloud);
  ASSERT_EQ(RunProcess(Convert({dir_ / "alone/cloud.xyz"})).exitCode, 0);
  const std::string converted = ReadFile(dir_ / "alone/cloud.vtk");

  WriteFile(disk + "/cloud.xyz", cloud);
  WriteFile(disk + "/cloud.vtk", kOldOutput);
  ASSERT_EQ(Shell("sync"), 0);
  const Outcome outcome = RunProcess(Convert({disk + "/cloud.xyz"}));
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  std::string why;
  ASSERT_EQ(Shell("xfs_io -x -c 'shutdown -f' '" + disk + "'", &why), 0) << why;
  ASSERT_TRUE(xfs.Remount()) << xfs.why();
  const std::string after = ReadFile(disk + "/cloud.vtk");
  EXPECT_TRUE(after == kOldOutput || after == converted) << after.size() << " bytes";
}

// Another user who may write the parent folder renames the output's folder
// away and puts a link to a folder only root may write in its place, while
// a run as root reads its input: nothing lands in that folder.
TEST_F(PlacementTest, FolderSwappedForALinkMidRunCannotRedirectTheOutput) {
  if (!IsRoot()) GTEST_SKIP() << "needs root, to run as the one the link would mislead";
  const std::string shared = dir_ / "shared";
  const std::string survey = shared + "/survey";
  const std::string secret = dir_ / "secret";
  fs::create_directories(survey);
  fs::create_directory(secret);
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);  // writable by all, no sticky bit
  ASSERT_EQ(::chmod(secret.c_str(), 0700), 0);
  WriteFile(survey + "/big.xyz", Points(2000000, 9));
  const std::uint64_t size = fs::file_size(survey + "/big.xyz");

  ChildProcess run(Convert({survey + "/big.xyz"}));
  // Past the count ahead, into the conversion.
  AwaitRead(run, size + size / 4);
  fs::rename(survey, shared + "/survey-away");
  fs::create_directory_symlink(secret, survey);
  const Outcome outcome = run.Wait();
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(Entries(secret), std::vector<std::string>{});
}

// A replaced output keeps what the user had given the earlier file.
TEST_F(PlacementTest, RightsOfTheReplacedFileCarryOver) {
  if (!IsRoot()) GTEST_SKIP() << "needs root, to set owners and run as other users";
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  const std::string output = dir_ / "cloud.vtk";
  WriteFile(dir_ / "cloud.xyz", Points(50, 3));
  const auto status = [&] {
    struct stat info {};
    ::stat(output.c_str(), &info);
    return info;
  };
  const auto mode = [&] {
    const struct stat info = status();
    return std::to_string(info.st_mode & 07777) + " " + std::to_string(info.st_uid) + ":" +
           std::to_string(info.st_gid);
  };
  const auto group = [&] { return std::to_string(status().st_gid); };
  struct Case {
    const char* name;
    std::string prepare;  // a shell command on the earlier output
    std::optional<uid_t> user;
    std::vector<gid_t> groups;
    std::function<std::string()> rights;  // what must be the same after
  };
  const Case cases[] = {
      {"mode 0640 and an ACL for another user", "chmod 0640 cloud.vtk && setfacl -m u:65534:r cloud.vtk",
       std::nullopt, {}, [&] { return mode() + Attribute(output, "system.posix_acl_access"); }},
      {"another's file, of a group the user is in", "chown 0:100 cloud.vtk && chmod 0664 cloud.vtk",
       kNobody, {kUsers}, group},
      {"a user attribute", "chmod 0666 cloud.vtk && setfattr -n user.origin -v survey-7 cloud.vtk",
       kNobody, {}, [&] { return Attribute(output, "user.origin"); }},
      {"another user's owner and group, replaced by root", "chown 65534:65534 cloud.vtk", std::nullopt,
       {}, mode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(output);
    WriteFile(output, kOldOutput);
    std::string why;
    if (Shell("cd '" + dir_.path().string() + "' && " + c.prepare, &why) != 0) {
      ADD_FAILURE() << "cannot prepare the case (acl and attr installed?): " << why;
      continue;
    }
    const std::string before = c.rights();
    Launch launch = Convert({dir_ / "cloud.xyz"});
    launch.user = c.user;
    launch.groups = c.groups;
    const Outcome outcome = RunProcess(launch);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    ASSERT_EQ(PointsIn(output), 50u);
    EXPECT_EQ(c.rights(), before);
  }
}

// What the user may not write stays as it was, told: a read-only output
// (to its owner; root replaces it, as cp does), a folder the user may not
// write to.
TEST_F(PlacementTest, WhatTheUserMayNotWriteIsLeftAndTold) {
  if (!IsRoot()) GTEST_SKIP() << "needs root, to run as another user";
  struct Case {
    const char* name;
    const char* folder;
    mode_t folderMode;
    mode_t outputMode;
    std::optional<uid_t> user;
    std::string problem;  // empty: replaced
  };
  const Case cases[] = {
      {"read-only output of its own", "own", 0777, 0444, kNobody,
       dir_ / "own/cloud.vtk is read-only; " + dir_ / "own/cloud.vtk was left as it was"},
      {"read-only output, run by root", "root", 0755, 0444, std::nullopt, ""},
      {"folder it may not write to", "locked", 0755, 0666, kNobody,
       "cannot create output " + dir_ / "locked/cloud.vtk in folder " + dir_ / "locked" +
           ": Permission denied"},
  };
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir_ / c.folder;
    fs::create_directory(folder);
    WriteFile(folder + "/cloud.xyz", Points(20, 4));
    WriteFile(folder + "/cloud.vtk", kOldOutput);
    ASSERT_EQ(::chmod((folder + "/cloud.vtk").c_str(), c.outputMode), 0);
    if (c.user) {
      ASSERT_EQ(::chown((folder + "/cloud.vtk").c_str(), *c.user, *c.user), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    Launch launch = Convert({folder + "/cloud.xyz"});
    launch.user = c.user;
    const Outcome outcome = RunProcess(launch);
    if (c.problem.empty()) {
      EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
      EXPECT_EQ(PointsIn(folder + "/cloud.vtk"), 20u);
    } else {
      EXPECT_EQ(outcome.exitCode, 1);
      EXPECT_NE(outcome.err.find(c.problem), std::string::npos) << outcome.err;
      EXPECT_EQ(ReadFile(folder + "/cloud.vtk"), kOldOutput);
    }
  }
}

// In a shared sticky folder (as /tmp is), a run removes only the abandoned
// stand-ins of its own user: as root too, a file of that name may be
// another user's.
TEST_F(PlacementTest, ARunRemovesOnlyItsOwnUsersAbandonedStandIns) {
  if (!IsRoot()) GTEST_SKIP() << "needs root, to plant files of two users";
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  struct Case {
    const char* folder;
    std::optional<uid_t> user;  // who runs: root, or nobody
    const char* removed;        // the runner's own stand-in
    const char* kept;           // the other user's
  };
  const Case cases[] = {
      {"as-root", std::nullopt, ".quarnel-000000000001", ".quarnel-000000000002"},
      {"as-nobody", kNobody, ".quarnel-000000000002", ".quarnel-000000000001"},
  };
  for (const Case& c : cases) {
    const std::string folder = dir_ / c.folder;
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    WriteFile(folder + "/small.xyz", "1 2 3\n");
    // An earlier output, so that the run puts its own in place by a rename
    // and looks for leftovers first.
    WriteFile(folder + "/small.vtk", kOldOutput);
    ASSERT_EQ(::chown((folder + "/small.vtk").c_str(), c.user.value_or(0), c.user.value_or(0)), 0);
    WriteFile(folder + "/.quarnel-000000000001", "root's\n");
    WriteFile(folder + "/.quarnel-000000000002", "nobody's\n");
    ASSERT_EQ(::chown((folder + "/.quarnel-000000000002").c_str(), kNobody, kNobody), 0);
  }
  // Abandoned: unchanged, status included, for longer than a run takes.
  std::this_thread::sleep_for(std::chrono::seconds(files::kStandInAbandonedAfterSeconds + 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = dir_ / c.folder;
    Launch launch = Convert({folder + "/small.xyz"});
    launch.user = c.user;
    const Outcome outcome = RunProcess(launch);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_FALSE(fs::exists(folder + "/" + c.removed));
    EXPECT_TRUE(fs::exists(folder + "/" + c.kept));
    fs::remove(folder + "/" + c.kept);
  }
}

// exFAT makes no nameless files: named stand-ins are used, and one that a
// killed run left is removed by the next run in the folder, but never one
// a live run holds. Names that differ in case alone, in any letter of
// Unicode, are one file there.
TEST_F(PlacementTest, ExFatStandInsAndCaseBlindNames) {
  const std::string disk = dir_ / "exfat";
  MountedImage exfat(MountedImage::Kind::ExFat, dir_ / "exfat.img", disk);
  if (!exfat.mounted()) GTEST_SKIP() << "no exFAT image can be mounted here: " << exfat.why();
  WriteFile(disk + "/big.xyz", Points(1000000, 8));
  WriteFile(disk + "/small.xyz", "1 2 3\n");
  const std::uint64_t size = fs::file_size(disk + "/big.xyz");
  // Ages a stand-in past the few seconds that guard a fresh one.
  const auto ageStandIns = [&] {
    const timespec minuteAgo[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    for (const std::string& path : testing::TemporaryFilesLeft(disk)) {
      ::utimensat(AT_FDCWD, path.c_str(), minuteAgo, AT_SYMLINK_NOFOLLOW);
    }
  };

  {
    SCOPED_TRACE("a live run's stand-in stays");
    ChildProcess run(Convert({disk + "/big.xyz"}));
    AwaitRead(run, size + size / 4);
    ASSERT_EQ(testing::TemporaryFilesLeft(disk).size(), 1u);
    ageStandIns();
    ASSERT_EQ(RunProcess(Convert({disk + "/small.xyz"})).exitCode, 0);
    const Outcome outcome = run.Wait();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(PointsIn(disk + "/big.vtk"), 1000000u);
  }
  {
    SCOPED_TRACE("a killed run's stand-in is removed");
    ChildProcess run(Convert({disk + "/big.xyz"}));
    AwaitRead(run, size + size / 4);
    run.Signal(SIGKILL);
    run.Wait();
    ASSERT_EQ(testing::TemporaryFilesLeft(disk).size(), 1u);
    ageStandIns();
    ASSERT_EQ(RunProcess(Convert({disk + "/small.xyz"})).exitCode, 0);
    EXPECT_EQ(testing::TemporaryFilesLeft(disk), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("names that differ in case");
    WriteFile(disk + "/scan.vtk", kOldOutput);
    WriteFile(disk + "/Scan.xyz", "1 2 3\n");
    ASSERT_EQ(RunProcess(Convert({disk + "/Scan.xyz"})).exitCode, 0);
    std::size_t outputs = 0;
    for (const std::string& name : Entries(disk)) outputs += EqualIgnoringAsciiCase(name, "scan.vtk") ? 1 : 0;
    EXPECT_EQ(outputs, 1u);
    EXPECT_EQ(PointsIn(disk + "/scan.vtk"), 1u);
  }
  {
    SCOPED_TRACE("names that differ in the case of letters beyond ASCII");
    // Two inputs, one output there; an output that is the listed input.
    WriteFile(disk + "/Ä.txt", "1 2 3\n");
    WriteFile(disk + "/ä.xyz", "4 5 6\n");
    WriteFile(disk + "/Östlich.xyz", "7 8 9\n");
    WriteFile(disk + "/östlich.vtk", kOldOutput);
    const Outcome outcome = RunProcess(
        Convert({disk + "/Ä.txt", disk + "/ä.xyz", disk + "/Östlich.xyz", disk + "/östlich.vtk"}));
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("Östlich.vtk is also a listed input"), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadFile(disk + "/östlich.vtk"), kOldOutput);
    EXPECT_FALSE(fs::exists(disk + "/ä.vtk"));
  }
}

}  // namespace
}  // namespace quarnel
