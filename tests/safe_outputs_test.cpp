// What a run may replace, and what it must leave alone: outputs are put in
// place whole or not at all, links at an output path are replaced and never
// written through, no listed input changes, and nothing temporary is left.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "convert_files.h"
#include "file_policy.h"
#include "number_text.h"
#include "point_line.h"
#include "support/run_checks.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ShapeOf;
using testing::TempDir;
using testing::WriteFile;

const std::string kOldOutput = "an earlier result, kept byte for byte\r\n";
const std::vector<std::string> kOnePoint = {"1.000000 2.000000 3.000000"};

std::string ManyLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "540000.125 5514700.25 " + std::to_string(i) + "\n";
  return text;
}

class SafeOutputsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    files::AnonymousFile::UseNameless(true);
    EXPECT_EQ(testing::TemporaryFilesLeft(dir_.path()), std::vector<std::string>{});
  }

  std::vector<ConversionProblem> Run(const std::vector<std::string>& paths, bool normalize = false,
                                     const ConvertOptions& options = {}) {
    notified_.clear();
    return ConvertFiles(paths, normalize, [this](std::int32_t p) { notified_.push_back(p); },
                        options);
  }

  std::vector<std::string> PointLinesOf(const std::string& output) {
    const testing::OutputShape shape = ShapeOf(ReadFile(output));
    EXPECT_EQ(shape.fault, "") << output;
    return shape.pointLines;
  }

#ifndef _WIN32
  static bool IsPlainFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
  }
#endif

  TempDir dir_;
  std::vector<std::int32_t> notified_;
};

#ifndef _WIN32  // POSIX links, mode bits and FIFOs (win32_files_test.cpp has the Windows cases)
TEST_F(SafeOutputsTest, LinksAtTheOutputAreReplacedNeverWrittenThrough) {
  WriteFile(dir_ / "precious", "keep me\n");
  WriteFile(dir_ / "a.xyz", "1 2 3\n");
  WriteFile(dir_ / "b.xyz", "1 2 3\n");
  WriteFile(dir_ / "c.xyz", "1 2 3\n");
  ASSERT_EQ(::symlink("precious", (dir_ / "a.vtk").c_str()), 0);
  ASSERT_EQ(::link((dir_ / "precious").c_str(), (dir_ / "b.vtk").c_str()), 0);
  // c's output links to the listed input b, which is converted after c.
  ASSERT_EQ(::symlink("b.xyz", (dir_ / "c.vtk").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/full", (dir_ / "d.vtk").c_str()), 0);
  WriteFile(dir_ / "d.xyz", "1 2 3\n");
  EXPECT_TRUE(Run({dir_ / "b.xyz", dir_ / "a.xyz", dir_ / "c.xyz", dir_ / "d.xyz"}).empty());
  EXPECT_EQ(ReadFile(dir_ / "precious"), "keep me\n");
  EXPECT_EQ(ReadFile(dir_ / "b.xyz"), "1 2 3\n");
  for (const char* output : {"a.vtk", "b.vtk", "c.vtk", "d.vtk"}) {
    EXPECT_TRUE(IsPlainFile(dir_ / output)) << output;
    EXPECT_EQ(PointLinesOf(dir_ / output), kOnePoint) << output;
  }
}
#endif

#ifndef _WIN32  // POSIX links, mode bits and FIFOs (win32_files_test.cpp has the Windows cases)
TEST_F(SafeOutputsTest, ModeBitsOfAReplacedOutputAreKept) {
  WriteFile(dir_ / "a.xyz", "1 2 3\n");
  WriteFile(dir_ / "b.xyz", "1 2 3\n");
  WriteFile(dir_ / "a.vtk", kOldOutput);
  ASSERT_EQ(::chmod((dir_ / "a.vtk").c_str(), 0640), 0);
  const mode_t mask = ::umask(027);
  EXPECT_TRUE(Run({dir_ / "a.xyz", dir_ / "b.xyz"}).empty());
  ::umask(mask);
  struct stat a {}, b {};
  ASSERT_EQ(::stat((dir_ / "a.vtk").c_str(), &a), 0);
  ASSERT_EQ(::stat((dir_ / "b.vtk").c_str(), &b), 0);
  EXPECT_EQ(a.st_mode & 07777, 0640u);
  EXPECT_EQ(b.st_mode & 07777, 0640u);  // 0666 under the umask 027
}

// Where no nameless file can be made (FUSE, NFS, CIFS), the named stand-in
// that the output is written to is private while it is written, whatever
// the output's rights will be, and gets them only when it is placed.
TEST_F(SafeOutputsTest, NamedStandInsArePrivateUntilPlaced) {
  struct Case {
    const char* name;
    mode_t umask;
    std::optional<mode_t> old;  // the earlier output's mode
    mode_t placed;
  };
  const Case cases[] = {
      {"new output under umask 022", 022, std::nullopt, 0644},
      {"new output under umask 002", 002, std::nullopt, 0664},
      {"replacing a file readable by all", 077, 0604, 0604},
  };
  files::AnonymousFile::UseNameless(false);
  WriteFile(dir_ / "a.xyz", ManyLines(20000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "a.vtk");
    if (c.old) {
      WriteFile(dir_ / "a.vtk", kOldOutput);
      ASSERT_EQ(::chmod((dir_ / "a.vtk").c_str(), *c.old), 0);
    }
    std::vector<mode_t> whileWritten;
    ConvertOptions options;
    options.progressInterval = std::chrono::milliseconds(0);
    options.onProgress = [&](const ReadProgress&) {
      for (const std::string& standIn : testing::TemporaryFilesLeft(dir_.path())) {
        struct stat info {};
        if (::stat(standIn.c_str(), &info) == 0) whileWritten.push_back(info.st_mode & 07777);
      }
    };
    const mode_t mask = ::umask(c.umask);
    const auto problems = Run({dir_ / "a.xyz"}, false, options);
    ::umask(mask);
    EXPECT_TRUE(problems.empty());
    ASSERT_FALSE(whileWritten.empty()) << "no stand-in was seen";
    for (const mode_t mode : whileWritten) EXPECT_EQ(mode, 0600u);
    struct stat placed {};
    ASSERT_EQ(::stat((dir_ / "a.vtk").c_str(), &placed), 0);
    EXPECT_EQ(placed.st_mode & 07777, c.placed);
  }
}
#endif

TEST_F(SafeOutputsTest, AnInputThatFailsNeverReplacesAnEarlierOutput) {
  // A typo, a folder, a missing file: reported; an existing output stays,
  // and no output is made where there was none.
  WriteFile(dir_ / "survey.vtk", kOldOutput);
  fs::create_directory(dir_ / "folder.xyz");
  WriteFile(dir_ / "folder.vtk", kOldOutput);
  const auto problems =
      Run({dir_ / "survey.xzy", dir_ / "folder.xyz", dir_ / "new.xyz"});
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].message.find("cannot open input"), std::string::npos);
  EXPECT_NE(problems[1].message.find("cannot read input"), std::string::npos);
  EXPECT_NE(problems[1].message.find("folder.vtk was left as it was"), std::string::npos)
      << problems[1].message;
  EXPECT_EQ(ReadFile(dir_ / "survey.vtk"), kOldOutput);
  EXPECT_EQ(ReadFile(dir_ / "folder.vtk"), kOldOutput);
  // The last path first: new.xyz, then the folder, then the typo.
  EXPECT_NE(problems[0].message.find("no output was written"), std::string::npos);
  EXPECT_NE(problems[2].message.find("survey.vtk was left as it was"), std::string::npos);
  EXPECT_FALSE(testing::Exists(dir_ / "new.vtk"));
}

TEST_F(SafeOutputsTest, AnOutputThatIsAListedInputIsRefused) {
  WriteFile(dir_ / "scan.xyz", "1 2 3\n");
  WriteFile(dir_ / "scan.vtk", "4 5 6\n");  // listed as an input too
  const auto problems = Run({dir_ / "scan.xyz", dir_ / "./scan.vtk"});
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[1].message.find("is also a listed input"), std::string::npos)
      << problems[1].message;
  EXPECT_EQ(ReadFile(dir_ / "scan.vtk"), "4 5 6\n");
  EXPECT_EQ(notified_, (std::vector<std::int32_t>{1, 0}));
}

// Thousands of paths sharing one output (`-O all tiles/*/points.xyz`): each
// is refused, and its message names a few of the others and counts the
// rest, so that the messages grow with the paths, not with their square.
TEST_F(SafeOutputsTest, ManyPathsSharingAnOutputNameAFewOthersEach) {
  constexpr std::size_t kPaths = 2000;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < kPaths; ++i) paths.push_back(dir_ / std::to_string(i).append(".xyz"));
  ConvertOptions options;
  options.outputs.assign(kPaths, dir_ / "all.vtk");
  const auto problems = Run(paths, false, options);
  ASSERT_EQ(problems.size(), kPaths);
  // The last listed path comes first; the others are named in list order.
  EXPECT_EQ(problems.front().message, "its output " + (dir_ / "all.vtk") +
                                          " would also be written for " + paths[0] + ", " +
                                          paths[1] + ", " + paths[2] + " and 1,996 more; not converted");
  for (const ConversionProblem& p : problems) ASSERT_LT(p.message.size(), 400u) << p.message;
  EXPECT_FALSE(testing::Exists(dir_ / "all.vtk"));
}

#ifndef _WIN32  // POSIX links, mode bits and FIFOs (win32_files_test.cpp has the Windows cases)
// A listed input that leads, through links, to another input's output:
// converting that other input would change what this one reads, and the
// outcome would hang on the order of the arguments. Both are refused, in
// either order, and the file stays.
TEST_F(SafeOutputsTest, AnInputThatIsAnotherInputsOutputThroughLinksIsRefused) {
  struct Case {
    const char* name;
    std::function<void()> link;  // makes in.xyz lead to a.vtk
  };
  const std::string in = dir_ / "in.xyz";
  const Case cases[] = {
      {"a symbolic link", [&] { fs::create_symlink("a.vtk", in); }},
      {"a chain of links, absolute and relative",
       [&] {
         fs::create_symlink(dir_ / "a.vtk", dir_ / "middle");
         fs::create_symlink("middle", in);
       }},
      {"a link to the output, itself a link",
       [&] {
         fs::rename(dir_ / "a.vtk", dir_ / "data.vtk");
         fs::create_symlink("data.vtk", dir_ / "a.vtk");
         fs::create_symlink("a.vtk", in);
       }},
      {"a hard link", [&] { fs::create_hard_link(dir_ / "a.vtk", in); }},
      {"a link to an output not made yet",
       [&] {
         fs::remove(dir_ / "a.vtk");
         fs::create_symlink("a.vtk", in);
       }},
  };
  for (const Case& c : cases) {
    for (const bool inputFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (inputFirst ? ", listed first" : ", listed last"));
      for (const char* name : {"a.vtk", "in.xyz", "middle", "data.vtk", "in.vtk"}) {
        fs::remove(dir_ / name);
      }
      WriteFile(dir_ / "a.xyz", "1 2 3\n");
      WriteFile(dir_ / "a.vtk", "4 5 6\n");
      c.link();
      const testing::FolderSnapshot before = testing::Snapshot(dir_.path());
      const auto problems =
          Run(inputFirst ? std::vector<std::string>{in, dir_ / "a.xyz"}
                         : std::vector<std::string>{dir_ / "a.xyz", in});
      ASSERT_EQ(problems.size(), 2u);
      for (const ConversionProblem& p : problems) {
        if (p.path == in) {
          EXPECT_EQ(p.message, "it leads through a link to " + (dir_ / "a.vtk") + ", the output of " +
                                   (dir_ / "a.xyz") + "; not converted");
        } else {
          EXPECT_EQ(p.message, "its output " + (dir_ / "a.vtk") + " is also a listed input; not converted");
        }
      }
      EXPECT_EQ(testing::Snapshot(dir_.path()), before);
      EXPECT_FALSE(testing::Exists(dir_ / "in.vtk"));
    }
  }
}

TEST_F(SafeOutputsTest, FilesWithTheFormerStagingNamesAreOrdinaryFiles) {
  WriteFile(dir_ / "paraview_conv_xyz.tmp", "1 2 3\n");
  WriteFile(dir_ / "precious", "keep me\n");
  ASSERT_EQ(::symlink("precious", (dir_ / "paraview_conv_z.tmp").c_str()), 0);
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_.path());
  const auto problems = Run({dir_ / "paraview_conv_xyz.tmp"});
  fs::current_path(cwd);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(ReadFile(dir_ / "paraview_conv_xyz.tmp"), "1 2 3\n");
  EXPECT_EQ(PointLinesOf(dir_ / "paraview_conv_xyz.vtk"), kOnePoint);
  EXPECT_EQ(ReadFile(dir_ / "paraview_conv_z.tmp"), "keep me\n");
  EXPECT_TRUE(fs::is_symlink(dir_ / "paraview_conv_z.tmp"));
}
#endif

#ifndef _WIN32  // POSIX links, mode bits and FIFOs (win32_files_test.cpp has the Windows cases)
TEST_F(SafeOutputsTest, PipesAndOtherFilesThatAreNotRegular) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe.xyz").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir_ / "out.vtk").c_str(), 0600), 0);
  WriteFile(dir_ / "out.xyz", "1 2 3\n");
  WriteFile(dir_ / "a.xyz", "1 2 3\n");
  // Converting once, a pipe whose writer gives nothing reads as empty; a
  // pipe at an output path is never replaced.
  std::thread writer([&] { ::close(::open((dir_ / "pipe.xyz").c_str(), O_WRONLY)); });
  auto problems = Run({dir_ / "pipe.xyz", dir_ / "out.xyz"});
  writer.join();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("not a regular file"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(dir_ / "out.vtk"));
  EXPECT_EQ(PointLinesOf(dir_ / "pipe.vtk"), std::vector<std::string>{});
  // A normalising run would read it twice: refused, nothing touched.
  fs::remove(dir_ / "pipe.vtk");
  problems = Run({dir_ / "pipe.xyz", dir_ / "a.xyz"}, true);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].position, 0);
  EXPECT_NE(problems[0].message.find("not a regular file"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "pipe.vtk"));
  EXPECT_EQ(PointLinesOf(dir_ / "a.vtk"), std::vector<std::string>{"0.000000 0.000000 3.000000"});
}
#endif

TEST_F(SafeOutputsTest, AnInputThatShrinksWhileReadIsReported) {
  WriteFile(dir_ / "a.xyz", ManyLines(200000));
  ConvertOptions options;
  options.progressInterval = std::chrono::milliseconds(0);
  bool cut = false;
  options.onProgress = [&](const ReadProgress&) {
    if (!cut) {
      fs::resize_file(dir_ / "a.xyz", 1 << 20);
    }
    cut = true;
  };
  const auto problems = Run({dir_ / "a.xyz"}, false, options);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("input shrank while it was read"), std::string::npos)
      << problems[0].message;
}

TEST_F(SafeOutputsTest, ACancelledRunKeepsFinishedOutputsAndTheOldOne) {
  for (const bool nameless : {true, false}) {
    SCOPED_TRACE(nameless ? "nameless files" : "named stand-ins");
    files::AnonymousFile::UseNameless(nameless);
    WriteFile(dir_ / "big.xyz", ManyLines(300000));
    WriteFile(dir_ / "big.vtk", kOldOutput);
    WriteFile(dir_ / "small.xyz", "1 2 3\n");
    fs::remove(dir_ / "small.vtk");
    std::atomic<bool> cancel{false};
    ConvertOptions options;
    options.cancel = &cancel;
    options.progressInterval = std::chrono::milliseconds(0);
    options.onProgress = [&](const ReadProgress& p) {
      if (p.position == 0) cancel = true;
    };
    // small is converted first, then big is cut off part-way.
    const auto problems = Run({dir_ / "big.xyz", dir_ / "small.xyz"}, false, options);
    EXPECT_EQ(notified_, std::vector<std::int32_t>{1});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].position, 0);
    EXPECT_EQ(problems[0].message, "interrupted; " + (dir_ / "big.vtk") + " was left as it was");
    EXPECT_EQ(ReadFile(dir_ / "big.vtk"), kOldOutput);
    EXPECT_EQ(PointLinesOf(dir_ / "small.vtk"), kOnePoint);
    EXPECT_EQ(testing::TemporaryFilesLeft(dir_.path()), std::vector<std::string>{});
  }
}

TEST_F(SafeOutputsTest, NamedStandInsGiveTheSameOutputs) {
  const std::string input = "10 20 5\n-3.25 7 1e3\n\n+INF 1,,2\n";
  WriteFile(dir_ / "a.xyz", input);
  WriteFile(dir_ / "b.xyz", input);
  WriteFile(dir_ / "b.vtk", kOldOutput);
  EXPECT_TRUE(Run({dir_ / "a.xyz"}, true).empty());
  files::AnonymousFile::UseNameless(false);
  EXPECT_TRUE(Run({dir_ / "b.xyz"}, true).empty());
  EXPECT_EQ(ReadFile(dir_ / "a.vtk"), ReadFile(dir_ / "b.vtk"));
}

TEST_F(SafeOutputsTest, AnEmptyListTouchesNothing) {
  EXPECT_TRUE(Run({}, true).empty());
  EXPECT_TRUE(notified_.empty());
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

}  // namespace
}  // namespace quarnel
